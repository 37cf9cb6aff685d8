#pragma once

#include "QMenuEntry.h"

#include <QPoint>

#include <functional>
#include <optional>

// Runs a pop-up menu of entries at a screen point and waits for the choice. Tests replace the menu
// by a hook that sees the entries and answers a choice, so no test waits for a modal loop.
class QPopupMenu
{
public:
    QPopupMenu() = delete;

    // The data of the chosen entry; nothing when the menu was dismissed or has no entry.
    static std::optional<int> Exec(const QMenuEntries& entries, const QPoint& screenPos);
    // Exec at the mouse pointer.
    static std::optional<int> ExecAtCursor(const QMenuEntries& entries);

    using Hook = std::function<std::optional<int>(const QMenuEntries& entries)>;
    // Installs a hook in place of the menu (an empty one restores the menu); returns the old hook.
    static Hook SetHook(Hook hook);
};
