// Every form header once, so that uic runs on each form and its code compiles on its own.
#include "ui_QDevManagerDlg.h"
