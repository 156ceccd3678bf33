// The servo line built from numbers as a loaded command file may hold them: always one
// ASCII line "{servo},{angle},{speed}\n" whose fields read back as the same numbers.
#include "logic/link/ServoLine.h"

#include <QByteArrayList>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ServoValue numbers;
    try {
        numbers = ServoValue::parse(data, data + size);
    } catch (const ServoValue::exception&) {
        return 0;
    }
    if (!numbers.is_array() || numbers.size() < 2 || !numbers[0].is_number() || !numbers[1].is_number())
        return 0;
    const QString line = servo_line(3, numbers[0], numbers[1]);
    const QByteArray bytes = line.toUtf8();
    if (bytes.size() != line.size() || !bytes.endsWith('\n') || bytes.count('\n') != 1 || bytes.count(',') != 2)
        std::abort();
    const QList<QByteArray> fields = bytes.chopped(1).split(',');
    if (fields[0] != "3")
        std::abort();
    for (int i = 0; i < 2; ++i) {
        const ServoValue back = ServoValue::parse(fields[i + 1].toStdString());
        if (back != numbers[static_cast<std::size_t>(i)])
            std::abort();
    }
    return 0;
}
