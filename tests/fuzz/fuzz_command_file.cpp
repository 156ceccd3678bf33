// The command file loader with its checks: any bytes either load into commands that
// survive a save and a reload unchanged, or are refused with a FormatError.
#include "logic/commands/CommandFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    std::vector<Command> commands;
    try {
        commands = command_file::parse(text);
    } catch (const command_file::FormatError&) {
        return 0;
    }
    for (std::size_t i = 0; i < commands.size(); ++i)
        command_entry_text(static_cast<int>(i) + 1, commands[i]);
    if (command_file::parse(command_file::to_text(commands)) != commands)
        std::abort();
    return 0;
}
