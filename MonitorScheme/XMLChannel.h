#pragma once

#include <cstdint>

// One camera of a scheme window, as held in SchemeTask.xml.
class XMLChannel
{
public:
    XMLChannel();
    ~XMLChannel() = default;

    XMLChannel* clone() const;

    // Copies text into a field, cut at a UTF-8 character boundary to fit.
    void setId(const char* text);
    void setDeviceId(const char* text);
    void setText(const char* text);

    char id[32];       // camera id text: the decimal channel id
    int32_t subStream; // 0 main stream, 1 extra stream
    uint32_t timeSpan; // seconds the camera stays in its pane
    int32_t presetPos; // preset, -1 for none
    // Carried along for other writers of the file; the scheme store does not use them.
    char deviceId[32];
    int32_t no;      // -1 for none
    int32_t devType; // 0 for none
    char text[256];
};
