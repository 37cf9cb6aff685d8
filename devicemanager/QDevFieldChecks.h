#pragma once

#include "QDevEditFields.h"

#include <optional>

// The checks a device record's fields must pass before it is saved into the working copy.
class QDevFieldChecks
{
public:
    struct Failure
    {
        QString message; // translated
        QDevField focus;
    };

    // The first check that fails, in their fixed order; none when every field passes.
    static std::optional<Failure> FirstFailure(const QDevEditFields& fields);
};
