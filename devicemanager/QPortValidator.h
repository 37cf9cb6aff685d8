#pragma once

#include <QIntValidator>

// A port from 0 to 65535. Unlike QIntValidator, which takes a number with as many digits as its top
// as still to be corrected, a number above 65535 is refused as it is typed.
class QPortValidator : public QIntValidator
{
    Q_OBJECT
public:
    explicit QPortValidator(QObject* parent = nullptr);
    State validate(QString& input, int& pos) const override;
};
