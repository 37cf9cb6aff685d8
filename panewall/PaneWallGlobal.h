/*
 * Exports the library's classes while PANEWALL_LIBRARY is defined and imports them otherwise.
 */
#pragma once

#include <QtCore/qglobal.h>

#if defined(PANEWALL_LIBRARY)
#define PANEWALL_EXPORT Q_DECL_EXPORT
#else
#define PANEWALL_EXPORT Q_DECL_IMPORT
#endif
