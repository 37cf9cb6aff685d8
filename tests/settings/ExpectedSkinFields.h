#pragma once

// The skin fields as the fixture list data/skin_fields.tsv gives them (name, kind, default), written
// independently of the reading tables so that the tests compare two sources.

#include "TestSupport.h"

#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>

struct ExpectedField
{
    QString kind;
    QString defaultValue;
};

inline QMap<QString, ExpectedField> expectedFields()
{
    QMap<QString, ExpectedField> fields;
    QFile file(TestSupport::fixture(QStringLiteral("skin_fields.tsv")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return fields;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).chopped(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList parts = line.split(QLatin1Char('\t'));
        fields.insert(parts.value(0), ExpectedField{parts.value(1), parts.value(2)});
    }
    return fields;
}
