#pragma once

#include "util/UserError.h"

// The table store's only exception. Its message is German and meant for the
// user; each command catches it at one guard and shows it.
class TableError : public UserError
{
public:
    using UserError::UserError;
};
