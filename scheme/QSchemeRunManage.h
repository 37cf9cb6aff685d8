#pragma once

#include <QObject>

// Stand-in for the scheme runner until it is built: its menu offers nothing yet.
class QSchemeRunManage : public QObject
{
public:
    explicit QSchemeRunManage(QObject* parent = nullptr) : QObject(parent) {}

    void RunScheme() {}
};
