// The command file loader with its checks: any bytes either load into commands that
// survive a save and a reload unchanged, or are refused with a FormatError. The parse that
// a stop can end gives the same outcome as the plain one, refusal text included.
#include "logic/commands/CommandFile.h"

#include <cstdlib>
#include <string>

namespace {

// The commands, or the refusal's text.
std::vector<Command> parsed(const QByteArray& text, const StopAsked& stop_asked, std::string& refusal)
{
    try {
        return command_file::parse(text, stop_asked);
    } catch (const command_file::FormatError& e) {
        refusal = e.what();
    }
    return {};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    std::string refusal;
    const std::vector<Command> commands = parsed(text, {}, refusal);
    std::string stoppable_refusal;
    const std::vector<Command> stoppable = parsed(
        text, [] { return false; }, stoppable_refusal);
    if (stoppable != commands || stoppable_refusal != refusal)
        std::abort();
    if (!refusal.empty())
        return 0;
    for (std::size_t i = 0; i < commands.size(); ++i)
        command_entry_text(static_cast<int>(i) + 1, commands[i]);
    command_file::odd_angles_warning(commands);
    if (command_file::parse(command_file::to_text(commands)) != commands)
        std::abort();
    return 0;
}
