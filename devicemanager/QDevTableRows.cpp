/*
 * Turns device records into rows of a standard item model and finds the device of a row again.
 * Write appends or updates a row, and only appending stores the device id, which DeviceIdAt later
 * reads back. The number shown in column 0 is only a position, so rows are identified by the id
 * and Renumber can rewrite the numbers freely.
 */
#include "QDevTableRows.h"

#include "QDevInfo.h"

#include <QCoreApplication>
#include <QStandardItemModel>

namespace {

constexpr int kCardLoginType = 2;

// The order must follow the Column enum; the assertion below checks only the count, so two swapped
// headers would still compile.
const char* const kHeaders[] = {
    QT_TRANSLATE_NOOP("QObject", "SN"),    QT_TRANSLATE_NOOP("QObject", "Title"),
    QT_TRANSLATE_NOOP("QObject", "Desc"),  QT_TRANSLATE_NOOP("QObject", "IP"),
    QT_TRANSLATE_NOOP("QObject", "Port"),  QT_TRANSLATE_NOOP("QObject", "Model"),
    QT_TRANSLATE_NOOP("QObject", "Type"),  QT_TRANSLATE_NOOP("QObject", "User ID"),
};
static_assert(sizeof kHeaders / sizeof kHeaders[0] == QDevTableRows::ColumnCount, "one header per column");

// The type texts the table shows, for the translation file.
[[maybe_unused]] const char* const kTypeTexts[] = {
    QT_TRANSLATE_NOOP("QObject", "IPC"),  QT_TRANSLATE_NOOP("QObject", "DVR"),
    QT_TRANSLATE_NOOP("QObject", "IPSD"), QT_TRANSLATE_NOOP("QObject", "NVS"),
    QT_TRANSLATE_NOOP("QObject", "SVR"),  QT_TRANSLATE_NOOP("QObject", "SVR_BS"),
    QT_TRANSLATE_NOOP("QObject", "NVR"),
};

// The row and column must exist in the model: otherwise the index is invalid and setData changes
// nothing.
void SetCell(QStandardItemModel& model, int row, int column, const QVariant& value)
{
    model.setData(model.index(row, column), value, Qt::EditRole);
}

} // namespace

QStringList QDevTableRows::HeaderTexts()
{
    QStringList texts;
    // Translated at each call, so the texts follow the translator installed at that time.
    for (const char* header : kHeaders)
        texts << QCoreApplication::translate("QObject", header);
    return texts;
}

void QDevTableRows::Write(QStandardItemModel& model, const QDevInfo& dev, int row)
{
    if (row < 0) {
        // The count before the insertion is the index of the new last row, and the cell writes
        // below go on with it.
        row = model.rowCount();
        model.insertRow(row);
        auto* sn = new QStandardItem;
        sn->setCheckable(true);
        sn->setData(Qt::Unchecked, Qt::CheckStateRole);
        // The model takes ownership of the item here; the pointer stays usable for the two calls
        // that follow.
        model.setItem(row, ColSn, sn);
        sn->setData(row + 1, Qt::EditRole);
        // Not rewritten for an existing row, so the caller must pass the row that already belongs
        // to this device.
        sn->setData(uint(dev.nDevId), Qt::UserRole);
    }
    SetCell(model, row, ColTitle, dev.strTitle);
    SetCell(model, row, ColDesc, dev.strDesc);
    SetCell(model, row, ColIp, dev.nLoginType == kCardLoginType ? QString() : QString::fromLocal8Bit(dev.szIp));
    // Stored as a number, so that a sort would put 9 before 80, which text would not.
    SetCell(model, row, ColPort, int(dev.nPort));
    SetCell(model, row, ColModel, dev.strModel);
    // A type text without a translation is shown unchanged.
    SetCell(model, row, ColType, QCoreApplication::translate("QObject", dev.szDevType));
    SetCell(model, row, ColUser, QString::fromLocal8Bit(dev.szUser));
}

quint32 QDevTableRows::DeviceIdAt(const QStandardItemModel& model, int row)
{
    // A missing row gives an invalid index and an empty variant, which converts to 0.
    return model.data(model.index(row, ColSn), Qt::UserRole).toUInt();
}

// After the middle of three rows is removed, 1 and 3 become 1 and 2; ids and check marks stay.
void QDevTableRows::Renumber(QStandardItemModel& model)
{
    for (int row = 0; row < model.rowCount(); ++row)
        model.setData(model.index(row, ColSn), row + 1, Qt::EditRole);
}
