#pragma once

#include "QToolInfor.h"

#include <QRect>
#include <QVector>

#include <optional>

// The accordion of the right bar over plain records: where each panel stands after a panel asked
// to be toggled (isDockView false) or turned into a window of its own (true).
class QRightBarStack
{
public:
    QRightBarStack() = delete;

    static constexpr int Top = 1;

    // The geometry of each panel after the request, in list order (nothing for a panel that stands
    // as a window and is not the requester); updates the records' flags.
    static QVector<std::optional<QRect>> Respond(QVector<QToolInfor>& panels, const QWidget* target, bool isDockView);
};
