#pragma once

#include <QTest>

#include <type_traits>

// The value of a column of the current _data() row, usable inside an expression (QFETCH declares
// a variable).
template <class T>
T fetched(const char* column)
{
    return *static_cast<T*>(QTest::qData(column, ::qMetaTypeId<std::remove_cv_t<T>>()));
}
