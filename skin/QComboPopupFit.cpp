/*
 * Keeps a combo box's list view at least as wide as its widest item and never narrower than the
 * box. A helper owned by the combo measures the rows once when attached and again on four model
 * signals.
 */
#include "QComboPopupFit.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

QComboPopupFit* QComboPopupFit::Follow(QComboBox* combo)
{
    return new QComboPopupFit(combo);
}

int QComboPopupFit::LongestItemWidth(const QComboBox* combo)
{
    const QAbstractItemView* view = combo->view();
    int longest = 0;
    for (int row = 0; row < combo->count(); ++row) {
        const QModelIndex index = combo->model()->index(row, combo->modelColumn(), combo->rootModelIndex());
        longest = std::max(longest, view->sizeHintForIndex(index).width());
    }
    // Room for the frame and for a scroll bar when the list is long.
    return longest + 2 * view->frameWidth() + view->verticalScrollBar()->sizeHint().width();
}

// The connections go to the model the combo has now, so attach the fit after the model is set.
QComboPopupFit::QComboPopupFit(QComboBox* combo)
    : QObject(combo)
    , m_combo(combo)
{
    QAbstractItemModel* model = combo->model();
    connect(model, &QAbstractItemModel::rowsInserted, this, &QComboPopupFit::fit);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &QComboPopupFit::fit);
    connect(model, &QAbstractItemModel::modelReset, this, &QComboPopupFit::fit);
    connect(model, &QAbstractItemModel::dataChanged, this, &QComboPopupFit::fit);
    fit();
}

void QComboPopupFit::fit()
{
    // With items needing 150 pixels, a box 80 wide gives 150 and a box 200 wide gives 200.
    m_combo->view()->setMinimumWidth(std::max(m_combo->width(), LongestItemWidth(m_combo)));
}
