#pragma once

class QObject;
class QValidator;

// The input rules of the device manager dialog's fields, owned by the dialog.
struct QDevManagerValidators
{
    QValidator* channel = nullptr;  // 1 to 999
    QValidator* port = nullptr;     // 0 to 65535
    QValidator* password = nullptr; // printable ASCII; shared by the password and its confirmation
    QValidator* userName = nullptr; // letters, digits and "+" to "_"
    QValidator* ip = nullptr;       // letters, digits and _ + . / -
    QValidator* cardNo = nullptr;   // letters, digits, _ and -

    static QDevManagerValidators Make(QObject* owner);
};
