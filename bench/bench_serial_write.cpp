// The floor for the command line figures: a bare QCoreApplication + QSerialPort program
// that opens the port named first at 9600 baud, writes the line given second and a line
// feed, and ends, as any small Qt program would.
#include <QCoreApplication>
#include <QSerialPort>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    QSerialPort port(QString::fromLocal8Bit(argv[1]));
    port.setBaudRate(9600);
    if (!port.open(QIODevice::WriteOnly))
        return 1;
    const QByteArray line = QByteArray(argv[2]) + '\n';
    if (port.write(line) != line.size())
        return 1;
    port.flush();
    while (port.bytesToWrite() > 0)
        if (!port.waitForBytesWritten(2000))
            return 1;
    return 0;
}
