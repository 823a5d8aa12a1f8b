// The tool's commands; main.cpp lists them in one table.
#pragma once

#include "cli.h"

namespace kvxcli {

extern const Command kListCommand;
extern const Command kInfoCommand;
extern const Command kErrorCommand;
extern const Command kPatternCommand;
extern const Command kDrawCommand;
extern const Command kBatchCommand;
extern const Command kSettingsCommand;
extern const Command kDialogCommand;

}  // namespace kvxcli
