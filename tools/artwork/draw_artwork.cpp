// Draws the program's pictures: the logo (PNG and a multi-size Windows icon) and the
// launcher's card picture of the four-servo arm, and the menu icons of the hicolor theme;
// or the wiring picture of the help menu, which the program embeds.
// Usage: draw_artwork IMAGES_FOLDER ICON_THEME_FOLDER
//        draw_artwork --wiring FILE
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtEndian>

#include <cstdio>
#include <vector>

namespace {

const QColor kNight("#2e3440");
const QColor kNightLight("#3b4252");
const QColor kSnow("#eceff4");
const QColor kFrost("#88c0d0");
const QColor kBlue("#5e81ac");
const QColor kAmber("#ebcb8b");

// Window icons show at 16 to 64 px in title bars, task bars and window switchers; 128 px
// covers them on high-density screens while costing a quarter of a 256 px decode at start.
constexpr int kWindowIconSize = 128;

// The card is stored without compression: 90 KB instead of 22 KB on disk, but it decodes in
// half the time, and the launcher decodes it before its window can show.
constexpr int kStoredUncompressed = 100;

// The logo: a white two-link arm with an amber joint on a blue rounded tile. Lines get
// relatively thicker at small sizes so the arm still reads at 16 px.
QImage draw_logo(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size, size);

    QLinearGradient tile(0, 0, 1, 1);
    tile.setColorAt(0, kFrost);
    tile.setColorAt(1, kBlue.darker(115));
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(0.03, 0.03, 0.94, 0.94), 0.2, 0.2);

    const bool tiny = size <= 24;
    const double stroke = tiny ? 0.14 : 0.1;
    QPen arm(kSnow, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(arm);
    p.setBrush(Qt::NoBrush);
    const QPointF base(0.36, 0.80), shoulder(0.36, 0.58), elbow(0.60, 0.30), wrist(0.80, 0.46);
    QPainterPath path(base);
    path.lineTo(shoulder);
    path.lineTo(elbow);
    path.lineTo(wrist);
    p.drawPath(path);
    p.drawLine(QPointF(0.18, 0.82), QPointF(0.56, 0.82));
    if (!tiny) {
        QPen finger(kSnow, 0.06, Qt::SolidLine, Qt::RoundCap);
        p.setPen(finger);
        p.drawLine(wrist, QPointF(0.86, 0.60));
        p.drawLine(wrist, QPointF(0.92, 0.44));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(kAmber);
    const double joint = tiny ? 0.1 : 0.075;
    p.drawEllipse(shoulder, joint, joint);
    p.drawEllipse(elbow, joint, joint);
    return image;
}

void draw_servo(QPainter& p, const QPointF& center, double angle, double scale)
{
    p.save();
    p.translate(center);
    p.rotate(angle);
    p.scale(scale, scale);
    p.setPen(QPen(kBlue.darker(140), 2));
    QLinearGradient body(0, -18, 0, 18);
    body.setColorAt(0, kBlue.lighter(125));
    body.setColorAt(1, kBlue.darker(120));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(-28, -17, 56, 34), 5, 5);
    p.setBrush(kNight);
    p.drawRect(QRectF(-36, -4, 8, 8));
    p.drawRect(QRectF(28, -4, 8, 8));
    p.setBrush(kSnow);
    p.setPen(QPen(kNightLight, 1.5));
    p.drawEllipse(QPointF(12, 0), 10, 10);
    p.setBrush(kAmber);
    p.drawEllipse(QPointF(12, 0), 4, 4);
    p.restore();
}

void draw_link(QPainter& p, const QPointF& from, const QPointF& to, double width)
{
    p.setPen(QPen(QColor("#4c566a"), width + 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    p.setPen(QPen(QColor("#d8dee9"), width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
}

// The card: the arm on its turntable, one servo for the column, two for the shoulders
// and one for the grip, on a dark stage with a soft light behind it. Drawn on a 400 by 300
// stage but stored opaque at the 200 by 150 pixels the card shows, so the launcher decodes
// no more than it shows and scales nothing.
QImage draw_card()
{
    QImage image(200, 150, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(0.5, 0.5);

    QLinearGradient sky(0, 0, 0, 300);
    sky.setColorAt(0, QColor("#434c5e"));
    sky.setColorAt(1, kNight);
    const QRect stage(0, 0, 400, 300);
    p.fillRect(stage, sky);
    QRadialGradient glow(QPointF(210, 120), 170);
    glow.setColorAt(0, QColor(136, 192, 208, 90));
    glow.setColorAt(1, QColor(136, 192, 208, 0));
    p.fillRect(stage, glow);

    p.setPen(QPen(QColor(216, 222, 233, 40), 1));
    for (int x = -200; x <= 600; x += 40)
        p.drawLine(QPointF(200 + (x - 200) * 0.35, 232), QPointF(x, 300));
    for (int y = 240; y <= 300; y += 14)
        p.drawLine(QPointF(0, y), QPointF(400, y));

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawEllipse(QPointF(150, 252), 95, 16);
    QLinearGradient plate(0, 225, 0, 255);
    plate.setColorAt(0, QColor("#4c566a"));
    plate.setColorAt(1, kNightLight);
    p.setBrush(plate);
    p.drawRoundedRect(QRectF(70, 226, 160, 24), 8, 8);
    p.setBrush(QColor("#d8dee9"));
    p.drawEllipse(QPointF(150, 226), 48, 9);

    const QPointF shoulder(150, 170), elbow(235, 92), wrist(318, 132);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#4c566a"));
    p.drawRoundedRect(QRectF(132, 176, 36, 50), 6, 6);
    draw_servo(p, QPointF(150, 210), 0, 0.9); // column
    draw_link(p, shoulder, elbow, 14);
    draw_link(p, elbow, wrist, 11);
    draw_servo(p, shoulder + QPointF(-22, 4), -35, 0.85); // left shoulder
    draw_servo(p, shoulder + QPointF(24, -2), -35, 0.85); // right shoulder
    p.setPen(Qt::NoPen);
    p.setBrush(kAmber);
    p.drawEllipse(elbow, 9, 9);

    draw_servo(p, wrist, 25, 0.75); // grip
    QPen jaw(QColor("#d8dee9"), 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(jaw);
    const QPointF tip = wrist + QPointF(26, 14);
    QPainterPath upper(tip);
    upper.lineTo(tip + QPointF(26, -12));
    upper.lineTo(tip + QPointF(44, -4));
    QPainterPath lower(tip);
    lower.lineTo(tip + QPointF(18, 22));
    lower.lineTo(tip + QPointF(36, 24));
    p.setBrush(Qt::NoBrush);
    p.drawPath(upper);
    p.drawPath(lower);
    return image;
}

// A label in the pictures' own font, centred on a point.
void draw_label(QPainter& p, const QPointF& center, const QString& text, const QColor& color, int pixels,
                bool bold = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    p.setFont(font);
    p.setPen(color);
    const QRectF box(center.x() - 150, center.y() - pixels, 300, 2 * pixels);
    p.drawText(box, Qt::AlignCenter, text);
}

// A wire with a soft bend, drawn over a darker edge so that it reads on the stage.
void draw_wire(QPainter& p, const QPointF& from, const QPointF& to, const QColor& color)
{
    QPainterPath path(from);
    const double middle = (from.x() + to.x()) / 2;
    path.cubicTo(QPointF(middle, from.y()), QPointF(middle, to.y()), to);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(color.darker(170), 6, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(path);
    p.setPen(QPen(color, 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(path);
}

// The words of the wiring picture, in the language of the interface that shows it.
struct WiringTexts {
    QString supply;
    QStringList servo_names;
};

const WiringTexts kRussianWiring{QStringLiteral("5–6 В"),
                                 {QStringLiteral("Колонна"), QStringLiteral("Левое плечо"),
                                  QStringLiteral("Правое плечо"), QStringLiteral("Захват")}};
const WiringTexts kEnglishWiring{QStringLiteral("5–6 V"),
                                 {QStringLiteral("Column"), QStringLiteral("Left shoulder"),
                                  QStringLiteral("Right shoulder"), QStringLiteral("Grip")}};

// The wiring: the board's pins 4 to 7 to the four servos' signal wires, the servos fed from
// a separate 5-6 V supply whose minus is joined to the board's GND.
QImage draw_wiring(const WiringTexts& texts)
{
    QImage image(640, 380, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient sky(0, 0, 0, 380);
    sky.setColorAt(0, QColor("#434c5e"));
    sky.setColorAt(1, kNight);
    p.fillRect(image.rect(), sky);

    const QColor signal("#ebcb8b"), plus("#bf616a"), minus("#4c566a"), ground("#d8dee9");

    // The board, with its header of pins at the right edge.
    const QRectF board(30, 70, 200, 230);
    QLinearGradient pcb(board.topLeft(), board.bottomRight());
    pcb.setColorAt(0, kBlue.lighter(110));
    pcb.setColorAt(1, kBlue.darker(130));
    p.setPen(QPen(kBlue.darker(160), 2));
    p.setBrush(pcb);
    p.drawRoundedRect(board, 10, 10);
    p.setBrush(QColor("#d8dee9"));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(18, 110, 30, 36)); // USB socket
    p.setBrush(kNight);
    p.drawRoundedRect(QRectF(90, 170, 70, 70), 4, 4); // the microcontroller
    draw_label(p, QPointF(125, 100), QStringLiteral("Arduino"), kSnow, 18, true);
    draw_label(p, QPointF(33, 160), QStringLiteral("USB"), kSnow, 11);

    const QStringList pin_names{QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"),
                                QStringLiteral("GND")};
    std::vector<QPointF> pins;
    for (int i = 0; i < pin_names.size(); ++i) {
        const QPointF pin(222, 120 + 36 * i);
        pins.push_back(pin);
        p.setPen(QPen(kNight, 1.5));
        p.setBrush(kAmber.lighter(120));
        p.drawRect(QRectF(pin.x() - 6, pin.y() - 6, 12, 12));
        draw_label(p, QPointF(pin.x() - 32, pin.y()), pin_names[i], kSnow, 14, true);
    }

    // The supply at the bottom, its plus and minus on top.
    const QRectF supply(250, 318, 150, 48);
    p.setPen(QPen(kNight, 2));
    p.setBrush(QColor("#5e6779"));
    p.drawRoundedRect(supply, 8, 8);
    draw_label(p, supply.center(), texts.supply, kSnow, 18, true);
    const QPointF supply_plus(285, 318), supply_minus(365, 318);
    draw_label(p, supply_plus + QPointF(-18, 12), QStringLiteral("+"), plus.lighter(130), 16, true);
    draw_label(p, supply_minus + QPointF(18, 12), QStringLiteral("−"), ground, 16, true);

    // The servos on the right, named, each with its three wires.
    for (int i = 0; i < 4; ++i) {
        const QPointF servo(540, 58 + 72 * i);
        const QPointF socket = servo + QPointF(-40, 0);
        draw_wire(p, supply_minus, socket + QPointF(0, 9), minus.lighter(150));
        draw_wire(p, supply_plus, socket + QPointF(0, 0), plus);
        draw_wire(p, pins[static_cast<std::size_t>(i)], socket + QPointF(0, -9), signal);
        draw_servo(p, servo, 0, 1.0);
        draw_label(p, servo + QPointF(0, 30), texts.servo_names[i], kSnow, 13);
    }
    // The supply's minus joined to the board's GND.
    draw_wire(p, supply_minus, pins.back(), ground);
    p.setPen(Qt::NoPen);
    p.setBrush(kNight);
    p.drawEllipse(supply_plus, 5, 5);
    p.drawEllipse(supply_minus, 5, 5);
    return image;
}

QByteArray png_bytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A Windows icon holding one PNG-compressed image per size.
bool write_ico(const QString& path, const std::vector<int>& sizes)
{
    QByteArray header(6, '\0'), directory, images;
    qToLittleEndian<quint16>(1, header.data() + 2);
    qToLittleEndian<quint16>(static_cast<quint16>(sizes.size()), header.data() + 4);
    quint32 offset = 6 + 16 * static_cast<quint32>(sizes.size());
    for (const int size : sizes) {
        const QByteArray png = png_bytes(draw_logo(size));
        QByteArray entry(16, '\0');
        entry[0] = static_cast<char>(size >= 256 ? 0 : size);
        entry[1] = static_cast<char>(size >= 256 ? 0 : size);
        qToLittleEndian<quint16>(1, entry.data() + 4);
        qToLittleEndian<quint16>(32, entry.data() + 6);
        qToLittleEndian<quint32>(static_cast<quint32>(png.size()), entry.data() + 8);
        qToLittleEndian<quint32>(offset, entry.data() + 12);
        offset += static_cast<quint32>(png.size());
        directory += entry;
        images += png;
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(header + directory + images) > 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QStringLiteral("--wiring"))
        return draw_wiring(kRussianWiring).save(args[2]) ? 0 : 1;
    if (args.size() == 3 && args[1] == QStringLiteral("--wiring-en"))
        return draw_wiring(kEnglishWiring).save(args[2]) ? 0 : 1;
    if (args.size() != 3) {
        std::fprintf(stderr,
                     "usage: draw_artwork IMAGES_FOLDER ICON_THEME_FOLDER | --wiring FILE | --wiring-en FILE\n");
        return 2;
    }
    const QDir out(args[1]);
    const QDir theme(args[2]);
    const std::vector<int> sizes{16, 24, 32, 48, 64, 128, 256};
    bool ok = QDir().mkpath(out.path()) && draw_logo(kWindowIconSize).save(out.filePath("logo.png")) &&
              write_ico(out.filePath("logo.ico"), sizes) &&
              draw_card().save(out.filePath("servo.png"), "PNG", kStoredUncompressed);
    for (const int size : sizes) {
        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        ok = ok && theme.mkpath(folder) && draw_logo(size).save(theme.filePath(folder + "/kinetra.png"));
    }
    return ok ? 0 : 1;
}
