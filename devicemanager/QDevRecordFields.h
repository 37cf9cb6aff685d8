#pragma once

#include "QDevEditFields.h"

#include <QStringList>

class QDevInfo;

// How a device record and the dialog's record fields map onto each other.
class QDevRecordFields
{
public:
    // The type list in index order; the record keeps these texts, never the displayed ones.
    static QStringList TypeTexts();
    // The index of a type text (exact); -1 for any other text, such as "NVD".
    static int TypeIndexOf(const char* typeText);

    // Fills the fields from the record. The type index stays as it was for an unknown type text;
    // the IP address is empty for login type 2. The model and login type are not shown.
    static void Show(const QDevInfo& dev, QDevEditFields& fields);
    // Reads the fields into the record: name, description, IP address, port (0 when not a number
    // from 0 to 65535), type text (kept when the index names none), model, manufacturer, user,
    // password, login type, and for login type 2 the channel count and card serial number. Byte
    // fields keep at most their size.
    static void Read(const QDevEditFields& fields, QDevInfo& dev);
};
