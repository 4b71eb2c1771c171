#pragma once

#include "util/UserError.h"

// A failure of an export or of the report that ends the command: a file that
// cannot be read or written, a definition the export cannot use. The message
// is German, names the file and is meant for the user; the command guard of
// the Workspace shows it.
class ExportError : public UserError
{
public:
    using UserError::UserError;
};
