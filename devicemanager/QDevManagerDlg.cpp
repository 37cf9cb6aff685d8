// QDevManagerDlg: construction, the table, the edit states and the record fields.

#include "QDevManagerDlg.h"

#include "QCheckBoxHeader.h"
#include "QColumnFit.h"
#include "QCommon.h"
#include "QDevEditButtons.h"
#include "QDevInfo.h"
#include "QDevManagerValidators.h"
#include "QDevRecordFields.h"
#include "QDevTableRows.h"
#include "QDeviceManager.h"
#include "QSystemInfo.h"
#include "QZorvLogic.h"
#include "PixmapButtonEx.h"
#include "Singleton.h"
#include "ui_QDevManagerDlg.h"
#include "QFormFont.h"

#include <QCoreApplication>
#include <QEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QStandardItemModel>

namespace {

// Login type 2 goes with a channel and a card number and has no address of its own: the IP box is
// emptied and locked for it. The edit code of this class keeps a constant with the same value, and
// the two must stay equal.
constexpr int kCardLoginType = 2;

} // namespace

// Builds the form, the table and the connections but reads no devices; the working copy comes with
// Init(). setupUi() has to run first, since everything after it reaches widgets through m_pUi.
QDevManagerDlg::QDevManagerDlg(QWidget* parent)
    : QDlgSkin(parent)
    , m_pUi(new Ui_QDevManagerDlg)
{
    m_pUi->setupUi(this);
    QFormFont::Prepare(this);
    setWindowFlags(windowFlags() | Qt::Dialog);
    setWndMoveable(this, true);

    const _skindevmanageconfig_tag& skin = Singleton<QSystemInfo>::instance()->sysConfig.skinDevManage;
    InitSkinSetting(skin.DEVMGE_MainSettings_BackImage_Up, skin.DEVMGE_MainSettings_BackImage_Over,
                    skin.DEVMGE_MainSettings_BackImage_Down, skin.DEVMGE_MainSettings_BackImage_Disable,
                    skin.DEVMGE_MainSettings_MainWindow_Size, QString());
    PixmapButtonEx* close = CreateSkinBtn(QCommon::StringToRect(skin.DEVMGE_MainButtons_Close_Position));
    close->setAccessibleName(QObject::tr("Close"));
    connect(close, &QPushButton::clicked, this, &QDevManagerDlg::OnClose);
    CreateTitleLabel(QCommon::StringToRect(skin.DEVMGE_StaticText_TiltleInfo_Position), QObject::tr("Device Manage"),
                     QCommon::StringToColor(skin.DEVMGE_StaticText_TiltleInfo_TextColor), QColor());

    m_bBusy = false;

    // Column widths, stretching and alignment live in the header object, so the check box header
    // is installed before any of them is set; swapping it in later would lose them.
    m_pHeader = new QCheckBoxHeader(Qt::Horizontal, m_pUi->tableView);
    m_pUi->tableView->setHorizontalHeader(m_pHeader);
    connect(m_pHeader, &QCheckBoxHeader::checkAllRows, this, &QDevManagerDlg::OnSelectAllRows);

    const QStringList headers = QDevTableRows::HeaderTexts();
    m_pModel = new QStandardItemModel(0, int(headers.size()), this);
    m_pUi->tableView->setModel(m_pModel);
    for (int column = 0; column < headers.size(); ++column)
        m_pModel->setHeaderData(column, Qt::Horizontal, headers[column], Qt::EditRole);

    m_pHeader->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Right, and centred in the height like the other sections.
    m_pModel->setHeaderData(0, Qt::Horizontal, int(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole);
    // Cell texts cannot be edited in place, yet the check boxes of column 0 still toggle, because
    // Qt hands the click to the delegate before it looks at the edit triggers.
    m_pUi->tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QColumnFit::StartNarrow(m_pUi->tableView);
    m_pUi->tableView->setColumnWidth(0, 60);
    m_pUi->tableView->verticalHeader()->hide();
    m_pUi->tableView->verticalHeader()->setDefaultSectionSize(20);
    m_pHeader->setStretchLastSection(true);
    // The widths above are minima: every column grows to its header's and cells' texts.
    QColumnFit::Follow(m_pUi->tableView);

    m_pUi->cmbDevModel->addItem(QObject::tr("2th version protocol"));
    // formFields() passes on the index of the chosen type, not its text, so the items must stay in
    // the order of TypeTexts(). Only the shown text is translated.
    for (const QString& type : QDevRecordFields::TypeTexts())
        m_pUi->cmbType->addItem(QCoreApplication::translate("QObject", type.toLatin1().constData()));
    // The item's data, here 0, is the login type; currentLoginType() reads that data and not the
    // position in the box.
    m_pUi->cmbLoginType->addItem(QObject::tr("NetWork Type TCP"), 0);

    const QDevManagerValidators validators = QDevManagerValidators::Make(this);
    m_pUi->txtChannel->setValidator(validators.channel);
    m_pUi->txtPort->setValidator(validators.port);
    m_pUi->txtPwd->setValidator(validators.password);
    m_pUi->txtPwdConfirm->setValidator(validators.password);
    m_pUi->txtUserName->setValidator(validators.userName);
    m_pUi->txtIP->setValidator(validators.ip);
    m_pUi->txtCardNo->setValidator(validators.cardNo);

    // Connected after the boxes are filled: adding the first item already moves a combo box to
    // index 0, which would otherwise call OnLoginTypeIndexChanged() during construction.
    connect(m_pModel, &QStandardItemModel::itemChanged, this, &QDevManagerDlg::tableItemChanged);
    connect(m_pUi->cmbLoginType, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &QDevManagerDlg::OnLoginTypeIndexChanged);

    setRoundMask(5, 7);
    // Mouse and paint events of a table arrive at its viewport, not at the view itself, so
    // eventFilter() has to watch the viewport.
    m_pUi->tableView->viewport()->installEventFilter(this);

    // The user list is hidden but still in use: the data of its item holds the pointer to the
    // working copy, so the box must not be removed as mere decoration.
    m_pUi->cmbUserList->hide();
    m_pUi->lblUser->hide();

    // Each field takes its label's text as its name for assistive tools.
    const QList<QPair<QLabel*, QWidget*>> buddies{
        {m_pUi->lblName, m_pUi->txtName},         {m_pUi->lblDetail, m_pUi->txtDetail},
        {m_pUi->lblIp, m_pUi->txtIP},             {m_pUi->lblPort, m_pUi->txtPort},
        {m_pUi->lblModel, m_pUi->cmbDevModel},    {m_pUi->lblDetail_5, m_pUi->cmbType},
        {m_pUi->lblDetail_4, m_pUi->txtUserName}, {m_pUi->lblPwd, m_pUi->txtPwd},
        {m_pUi->lblPwdConfirm, m_pUi->txtPwdConfirm}, {m_pUi->lblDetail_6, m_pUi->cmbLoginType},
        {m_pUi->lblChannel, m_pUi->txtChannel},   {m_pUi->lblCardNo, m_pUi->txtCardNo},
        {m_pUi->lblUser, m_pUi->cmbUserList}};
    for (const auto& [label, field] : buddies)
        label->setBuddy(field);
}

// The order matters. The filter goes first because eventFilter() uses m_pUi, and the working copy
// is released while the user list that holds its pointer can still be reached. Deleting m_pUi
// frees the struct of pointers; the widgets are children of the dialog and go with it.
QDevManagerDlg::~QDevManagerDlg()
{
    m_pUi->tableView->viewport()->removeEventFilter(this);
    releaseAllDeviceInfo();
    delete m_pUi;
    m_pUi = nullptr;
    m_checkedRows.clear();
    m_editControls.clear();
}

// The active logic comes first and the singleton is the fallback, so a caller gets a valid
// reference either way.
QZorvLogic& QDevManagerDlg::logic() const
{
    if (QZorvLogic* active = QZorvLogic::Active())
        return *active;
    return *Singleton<QZorvLogic>::instance();
}

// A row or column outside the model gives an invalid index, for which setData() changes nothing
// and returns false.
bool QDevManagerDlg::setCtrListData(const int& row, const int& column, const QVariant& value, int role)
{
    return m_pModel->setData(m_pModel->index(row, column), value, role);
}

// An index outside the model gives an empty variant. Callers rely on this when no row is current:
// row -1 reads as device ID 0.
QVariant QDevManagerDlg::getCtrListData(const int& row, const int& column, int role) const
{
    return m_pModel->data(m_pModel->index(row, column), role);
}

// Leaves m_checkedRows alone: each box that really changes raises itemChanged, and
// tableItemChanged() updates the set and the header. Checking three unchecked rows thus sets the
// header to off, off and, with the third row, on.
void QDevManagerDlg::OnSelectAllRows(int /*column*/, bool checked)
{
    for (int row = 0; row < m_pModel->rowCount(); ++row)
        setCtrListData(row, 0, checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

// Gives -1 while the table has no current row.
int QDevManagerDlg::currentRow() const
{
    return m_pUi->tableView->currentIndex().row();
}

// Falls back to 0 when the box has no current item or its data is not a number.
int QDevManagerDlg::currentLoginType() const
{
    bool isNumber = false;
    const int type = m_pUi->cmbLoginType->currentData(Qt::UserRole).toInt(&isNumber);
    return isNumber ? type : 0;
}

// Switches the form between viewing, adding and modifying. Entering the view state loads the
// current row's record from the working copy, which overwrites whatever was typed and not stored;
// entering the modify state leaves the fields as the view filled them.
void QDevManagerDlg::setDeviceEditState(DeviceEditState state)
{
    m_editState = state;
    const QItemSelectionModel* selection = m_pUi->tableView->selectionModel();
    const bool hasSelection = selection && !selection->selectedIndexes().isEmpty();

    if (state == EditStateAdd) {
        m_pUi->txtPort->setText(QStringLiteral("37777"));
        m_pUi->cmbDevModel->setCurrentIndex(0);
        m_pUi->cmbType->setCurrentIndex(0);
        m_pUi->cmbLoginType->setCurrentIndex(0);
        for (QLineEdit* edit : {m_pUi->txtName, m_pUi->txtDetail, m_pUi->txtIP, m_pUi->txtUserName, m_pUi->txtPwd,
                                m_pUi->txtPwdConfirm, m_pUi->txtChannel, m_pUi->txtCardNo})
            edit->clear();
    }

    // The button states depend on the selection as well as on m_checkedRows, so both must be up to
    // date before this method is called.
    const QDevEditButtons buttons = QDevEditButtons::ForState(state, hasSelection, !m_checkedRows.empty());
    m_pUi->btnAdd->setText(buttons.addText);
    m_pUi->btnAdd->setEnabled(buttons.addEnabled);
    m_pUi->btnReset->setVisible(buttons.resetVisible);
    m_pUi->btnModify->setText(buttons.modifyText);
    m_pUi->btnModify->setEnabled(buttons.modifyEnabled);
    m_pUi->btnDel->setEnabled(buttons.delEnabled);
    setControlsEnable(buttons.controlsEnabled);

    if (state == EditStateView) {
        if (QDeviceManager* devices = getCurUserDevManger()) {
            // The ID is compared after the lookup because GetDevice()'s result is not looked at
            // here; if the record did not arrive, the fields keep their texts.
            const quint32 id = getCtrListData(currentRow(), 0, Qt::UserRole).toUInt();
            QDevInfo dev;
            devices->GetDevice(id, dev);
            if (dev.nDevId == id)
                showDeviceInfo(dev);
        }
    } else {
        m_pUi->txtName->setFocus();
    }
}

// Enables or disables the record fields together. The list is filled on the first call and reused,
// so a new field of the form has to be added to it as well.
void QDevManagerDlg::setControlsEnable(bool enable)
{
    if (m_editControls.isEmpty()) {
        m_editControls = {m_pUi->txtName, m_pUi->txtDetail, m_pUi->txtIP, m_pUi->txtPort,
                          m_pUi->cmbDevModel, m_pUi->cmbType, m_pUi->txtUserName, m_pUi->txtPwd,
                          m_pUi->txtPwdConfirm, m_pUi->cmbLoginType, m_pUi->txtChannel, m_pUi->txtCardNo};
    }
    for (QWidget* control : std::as_const(m_editControls))
        control->setEnabled(enable);
    // Has to follow the loop, which would otherwise unlock the address again for a card login.
    if (currentLoginType() == kCardLoginType)
        m_pUi->txtIP->setEnabled(false);
}

void QDevManagerDlg::setCardFieldsVisible(bool visible)
{
    m_pUi->txtChannel->setVisible(visible);
    m_pUi->lblChannel->setVisible(visible);
    m_pUi->txtCardNo->setVisible(visible);
    m_pUi->lblCardNo->setVisible(visible);
}

void QDevManagerDlg::showDeviceInfo(const QDevInfo& dev)
{
    QDevEditFields fields;
    // Starts from the index now chosen, so the type box stays put if Show() does not set one.
    fields.typeIndex = m_pUi->cmbType->currentIndex();
    QDevRecordFields::Show(dev, fields);
    m_pUi->txtName->setText(fields.name);
    m_pUi->txtDetail->setText(fields.detail);
    m_pUi->txtIP->setText(fields.ip);
    m_pUi->txtPort->setText(fields.port);
    m_pUi->cmbType->setCurrentIndex(fields.typeIndex);
    m_pUi->txtUserName->setText(fields.userName);
    m_pUi->txtPwd->setText(fields.password);
    m_pUi->txtPwdConfirm->setText(fields.passwordConfirm);
    m_pUi->txtChannel->setText(fields.channel);
    m_pUi->txtCardNo->setText(fields.cardNo);
    // The visibility follows the record's own login type and not the login type box, which may
    // still stand on another record's choice.
    setCardFieldsVisible(dev.nLoginType == kCardLoginType);
    if (dev.nLoginType == 0)
        m_pUi->cmbLoginType->setCurrentIndex(0);
    m_pUi->btnConfirm->setEnabled(true);
}

// One snapshot of the form serves both the field checks and the filling of the record, so both see
// the same conversion of the widgets' values.
QDevEditFields QDevManagerDlg::formFields() const
{
    QDevEditFields f;
    f.name = m_pUi->txtName->text();
    f.detail = m_pUi->txtDetail->text();
    f.ip = m_pUi->txtIP->text();
    f.port = m_pUi->txtPort->text();
    f.userName = m_pUi->txtUserName->text();
    f.password = m_pUi->txtPwd->text();
    f.passwordConfirm = m_pUi->txtPwdConfirm->text();
    f.channel = m_pUi->txtChannel->text();
    f.cardNo = m_pUi->txtCardNo->text();
    f.typeIndex = m_pUi->cmbType->currentIndex();
    f.model = m_pUi->cmbDevModel->currentText();
    f.loginType = currentLoginType();
    return f;
}

// Maps the field named by a failed check to the widget that gets the focus. There is no default
// case, so a compiler can warn about a new field left out here; the return below the switch keeps
// the result from being null for a value outside the enumeration.
QWidget* QDevManagerDlg::fieldWidget(QDevField field) const
{
    switch (field) {
    case QDevField::Name: return m_pUi->txtName;
    case QDevField::Detail: return m_pUi->txtDetail;
    case QDevField::Ip: return m_pUi->txtIP;
    case QDevField::Port: return m_pUi->txtPort;
    case QDevField::DevModel: return m_pUi->cmbDevModel;
    case QDevField::Type: return m_pUi->cmbType;
    case QDevField::UserName: return m_pUi->txtUserName;
    case QDevField::Pwd: return m_pUi->txtPwd;
    case QDevField::PwdConfirm: return m_pUi->txtPwdConfirm;
    case QDevField::LoginType: return m_pUi->cmbLoginType;
    case QDevField::Channel: return m_pUi->txtChannel;
    case QDevField::CardNo: return m_pUi->txtCardNo;
    }
    return m_pUi->txtName;
}

// Returns 0 when dev holds checked data and -1 after a refusal. The field checks run before dev is
// touched, but the duplicate test needs the filled record, so after -1 dev may already carry the
// form's values and must not be stored. When modifying, dev comes in holding the old record, so
// whatever Read() does not set survives.
int QDevManagerDlg::getCurrentEditData(QDevInfo* dev)
{
    if (!checkDataValid())
        return -1;
    QDevRecordFields::Read(formFields(), *dev);
    // Row -1 matches no row, so a new record is compared with the whole table; a modified one
    // leaves out its own row, which would otherwise count as its duplicate.
    if (m_editState == EditStateAdd && !checkDataValid(*dev, -1))
        return -1;
    if (m_editState == EditStateModify && !checkDataValid(*dev, currentRow()))
        return -1;
    return 0;
}

// Connected through its name by setupUi(), like the other on_..._clicked slots, so renaming the
// slot or the button breaks the link without a compile error.
void QDevManagerDlg::on_btnReset_clicked()
{
    setDeviceEditState(EditStateView);
    // Adding and modifying switch OK off. It is switched on here as well because the view state
    // does so only when it finds a record to show, which an empty table cannot give.
    m_pUi->btnConfirm->setEnabled(true);
}

void QDevManagerDlg::OnLoginTypeIndexChanged(int index)
{
    // A combo box reports index -1 when it loses its current item.
    if (index < 0)
        return;
    const int loginType = m_pUi->cmbLoginType->itemData(index, Qt::UserRole).toInt();
    setCardFieldsVisible(loginType == kCardLoginType);
    if (loginType == kCardLoginType) {
        m_pUi->txtIP->setEnabled(false);
        m_pUi->txtIP->clear();
        return;
    }
    // While viewing, the address box must not be unlocked by a mere change of the shown record.
    if (m_editState == EditStateView)
        return;
    m_pUi->txtIP->setEnabled(true);
    // The card branch above cleared the address, so on the way back it is taken from the table,
    // which still shows the stored one.
    if (m_editState == EditStateModify)
        m_pUi->txtIP->setText(getCtrListData(currentRow(), QDevTableRows::ColIp, Qt::DisplayRole).toString());
}

// Keeps m_checkedRows in step with the boxes of column 0; the signal also comes for changed texts,
// for which repeating the insert or erase does no harm. The set holds row numbers, not device IDs,
// so code that removes rows has to rebuild or clear it.
void QDevManagerDlg::tableItemChanged(QStandardItem* item)
{
    if (!item || item->column() != 0)
        return;
    if (item->checkState() == Qt::Checked)
        m_checkedRows.insert(item->row());
    else
        m_checkedRows.erase(item->row());
    m_pUi->btnDel->setEnabled(!m_checkedRows.empty());
    const int rows = m_pModel->rowCount();
    // With three rows and rows 0 and 2 checked, the header stays off (2 of 3) and turns on with
    // row 1. An empty table counts as not checked, although 0 equals 0.
    m_pHeader->setCheckState(0, rows > 0 && int(m_checkedRows.size()) == rows);
}

// Row -1 stands for a new record, which is put at the end; any other number is the row to rewrite.
void QDevManagerDlg::addDeviceToListOrUpdate(QDevInfo& dev, int row)
{
    QDevTableRows::Write(*m_pModel, dev, row);
}

void QDevManagerDlg::showCurDeviceList()
{
    QDeviceManager* devices = getCurUserDevManger();
    if (!devices)
        return;
    QVector<QDevInfo> all;
    devices->GetAllDevice(all);
    m_pModel->removeRows(0, m_pModel->rowCount());
    // Removing rows raises no itemChanged, so the set would keep numbers of rows that are gone.
    m_checkedRows.clear();
    for (QDevInfo& dev : all)
        addDeviceToListOrUpdate(dev, -1);
    if (!all.isEmpty())
        m_pUi->tableView->selectRow(0);
}

// Notices a change of the current row on the next event the viewport gets, whatever its kind. With
// 2 seen last, events on row 2 leave a running edit alone; once row 4 is current, the form returns
// to the view state and unsaved input is dropped. The event itself is passed on.
bool QDevManagerDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pUi->tableView->viewport()) {
        const int row = currentRow();
        if (row != m_nLastFilterRow) {
            setDeviceEditState(EditStateView);
            m_nLastFilterRow = row;
        }
    }
    return QDlgSkin::eventFilter(watched, event);
}
