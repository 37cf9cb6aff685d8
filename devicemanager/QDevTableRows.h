#pragma once

#include <QStringList>

class QDevInfo;
class QStandardItemModel;

// The device manager's table: one row per device record of the working copy. Column 0 is a
// checkable item showing the row number, with the device id as its user data.
class QDevTableRows
{
public:
    enum Column { ColSn, ColTitle, ColDesc, ColIp, ColPort, ColModel, ColType, ColUser, ColumnCount };

    // The translated column headers, in column order.
    static QStringList HeaderTexts();

    // Writes the record into row (a new row at the end when row is negative). A new row gets an
    // unchecked column-0 item with its number and the id; an existing row keeps it. The IP cell is
    // empty for login type 2; the type cell shows the translated type text.
    static void Write(QStandardItemModel& model, const QDevInfo& dev, int row);
    // The device id of a row; 0 for a row that does not exist.
    static quint32 DeviceIdAt(const QStandardItemModel& model, int row);
    // Numbers every row from 1 in column 0.
    static void Renumber(QStandardItemModel& model);
};
