// Reads any bytes as each of the three alarm files and asks the logic's alarm reader about one alarm
// source of them. The first line names the source (device id, channel or input number and alarm
// type, in decimal); the rest is the file text. No file and no question may make a look-up fault.
#include "QAlarmConfigReader.h"
#include "XMLAlarmEnable.h"
#include "XMLAlarmGlobal.h"
#include "XMLAlarmLink.h"

#include <QString>
#include <QVector>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

struct Question
{
    quint32 devId = 0;
    int channel = 0;
    int type = 0;
};

int nextNumber(const char*& text)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    text = end;
    return int(std::clamp<long>(value, INT_MIN, INT_MAX));
}

Question readQuestion(const std::string& line)
{
    const char* text = line.c_str();
    char* end = nullptr;
    Question question;
    question.devId = quint32(std::strtoul(text, &end, 10));
    text = end;
    question.channel = nextNumber(text);
    question.type = nextNumber(text);
    return question;
}

void ask(const XMLAlarmEnable& enable, const XMLAlarmLink& link, const Question& question, int type, int kind,
         QVector<AlarmLinkInfo>& links)
{
    QAlarmConfigReader::ArmValue(enable, question.devId, question.channel, type);
    QAlarmConfigReader::AppendLinks(link, question.devId, question.channel, kind, type, links);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t lineEnd = input.find('\n');
    const Question question = readQuestion(input.substr(0, lineEnd));
    const std::string text = lineEnd == std::string::npos ? std::string() : input.substr(lineEnd + 1);

    XMLAlarmGlobal global;
    XMLAlarmEnable enable;
    XMLAlarmLink link;
    global.fromStream(text.c_str());
    enable.fromStream(text.c_str());
    link.fromStream(text.c_str());

    QVector<AlarmLinkInfo> links;
    for (quint32 command = 0x2101; command <= 0x2104; ++command) {
        int type = 0;
        int kind = 0;
        if (QAlarmConfigReader::ArmableAlarm(command, type, kind))
            ask(enable, link, question, type, kind, links);
    }
    ask(enable, link, question, question.type, QAlarmConfigReader::SourceChannel, links);
    ask(enable, link, question, question.type, QAlarmConfigReader::SourceAlarmInput, links);
    QString file;
    QAlarmConfigReader::GlobalInfo(global, question.type, file);
    QAlarmConfigReader::HasLinkPriority(global, question.type);
    return 0;
}
