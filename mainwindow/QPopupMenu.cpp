/*
 * Turns entry records into a QMenu, runs it modally and answers the chosen entry's data, or hands
 * the entries to an installed hook instead.
 */
#include "QPopupMenu.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

namespace {

QPopupMenu::Hook& CurrentHook()
{
    // Created on first use and kept for the whole process; the reference lets SetHook replace it
    // in place.
    static QPopupMenu::Hook hook;
    return hook;
}

} // namespace

std::optional<int> QPopupMenu::Exec(const QMenuEntries& entries, const QPoint& screenPos)
{
    // Tested before the hook, so a hook is never called with an empty list.
    if (entries.isEmpty())
        return std::nullopt;
    if (const Hook& hook = CurrentHook())
        return hook(entries);

    QMenu menu;
    for (const QMenuEntry& entry : entries) {
        if (entry.separator) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(entry.text);
        action->setData(entry.data);
        action->setCheckable(entry.checkable);
        action->setChecked(entry.checked);
        action->setEnabled(entry.enabled);
    }
    QAction* chosen = menu.exec(screenPos);
    if (!chosen)
        return std::nullopt;
    return chosen->data().toInt();
}

std::optional<int> QPopupMenu::ExecAtCursor(const QMenuEntries& entries)
{
    return Exec(entries, QCursor::pos());
}

QPopupMenu::Hook QPopupMenu::SetHook(Hook hook)
{
    // The old hook is moved out before the new one is stored, so a caller can put it back later.
    Hook old = std::move(CurrentHook());
    CurrentHook() = std::move(hook);
    return old;
}
