// Every form header once, so that uic runs on each form and its code compiles on its own.
#include "ui_QDevManagerDlg.h"
#include "ui_QAlarmConfigDlg.h"
#include "ui_QAlarmEnablePage.h"
#include "ui_QAlarmGlobalPage.h"
#include "ui_QAlarmLinkPage.h"
#include "ui_QCardDlg.h"
#include "ui_QDevQueryFilePage.h"
#include "ui_QDevAlarmHistoryDlg.h"
