#pragma once

#include <QString>

// The texts and list positions of the device manager dialog's record fields, as plain data.
struct QDevEditFields
{
    QString name;
    QString detail;
    QString ip;
    QString port;
    QString userName;
    QString password;
    QString passwordConfirm;
    QString channel;
    QString cardNo;
    int typeIndex = 0;  // position in the type list; -1 when it has no current item
    QString model;      // the model list's displayed text
    int loginType = 0;  // the login-type list's item data: 0 TCP, 2 card serial number
};

// The record fields, for a check to name the one that takes the focus.
enum class QDevField { Name, Detail, Ip, Port, DevModel, Type, UserName, Pwd, PwdConfirm, LoginType, Channel, CardNo };
