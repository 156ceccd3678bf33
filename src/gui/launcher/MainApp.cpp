#include "gui/launcher/MainApp.h"

#include "gui/servo_manager/SerialHandler.h"
#include "gui/servo_manager/ServoControllerApp.h"
#include "gui/shell/WindowIcon.h"
#include "gui/shell/WindowState.h"
#include "gui/widgets/WrappedLabel.h"
#include "logic/base/Config.h"
#include "logic/base/ConsoleLine.h"
#include "logic/base/Guard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A widget's named style; the style sheet selects on it.
void set_style(QWidget* widget, const char* name)
{
    // The style sheet reads this property when the widget is polished, so it is set before the
    // first show; a later change would need the widget polished again.
    widget->setProperty("kinetraStyle", QString::fromLatin1(name));
}

} // namespace

// media_dir is filled before the body runs, because both the window icon and the card's picture
// are looked up in it.
MainApp::MainApp(UserDialogs& dialogs) : media_dir(config::get_path(QStringLiteral("images_dir"))), dialogs_(dialogs)
{
    setWindowTitle(QStringLiteral("Kinetra"));
    setFixedSize(850, 450);
    set_window_icon(*this, media_dir);
    configure_styles();
    init_ui();
}

void MainApp::configure_styles()
{
    // Selectors match the names given to set_style(). "TLabel" and "TButton" have no rule of their
    // own, so widgets with those names get the plain QLabel and QPushButton rules.
    style = QStringLiteral(R"(
QMainWindow { background: #2e3440; }
QFrame[kinetraStyle="TFrame"] { background: #2e3440; }
QFrame[kinetraStyle="Card.TFrame"] {
    background: #3b4252;
    border-width: 2px; border-style: outset; border-color: #4c566a;
}
QLabel { color: white; background: #3b4252; }
QLabel[kinetraStyle="Title.TLabel"] {
    font-family: Arial; font-size: 14pt; font-weight: bold; color: #88c0d0; background: #3b4252;
}
QLabel[kinetraStyle="Desc.TLabel"] {
    font-family: Arial; font-size: 10pt; color: #d8dee9; background: #3b4252;
}
QPushButton {
    font-family: Arial; font-size: 10pt; font-weight: bold; padding: 5px;
    color: #2e3440; background: #d8dee9; border: 1px solid #4c566a; border-radius: 3px;
}
QPushButton:hover { background: #81a1c1; color: white; }
QPushButton:pressed { background: #5e81ac; color: white; }
)");
    setStyleSheet(style);
}

void MainApp::init_ui()
{
    // Created without a parent; setCentralWidget() below hands it, with everything laid out inside
    // it, to the window.
    auto* container = new QFrame;
    set_style(container, "TFrame");
    auto* outer = new QVBoxLayout(container);
    outer->setContentsMargins(20, 20, 20, 20);

    auto* cards_frame = new QFrame;
    set_style(cards_frame, "TFrame");
    auto* row = new QHBoxLayout(cards_frame);
    row->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(cards_frame, 0, Qt::AlignCenter);

    QFrame* card =
        create_card(cards_frame, tr("Менеджер Сервоприводов"), config::get_text(QStringLiteral("textManagerServo")),
                    QDir(media_dir).filePath(QStringLiteral("servo.png")), [this] { launch_controller_manager(); });
    row->addSpacing(20);
    row->addWidget(card);
    row->addSpacing(20);
    setCentralWidget(container);
}

QFrame* MainApp::create_card(QWidget* parent, const QString& title, const QString& description,
                             const QString& image_path, const std::function<void()>& command)
{
    auto* card = new QFrame(parent);
    set_style(card, "Card.TFrame");
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(20, 20, 20, 20); // 15 of padding, 5 more around the card
    layout->setSpacing(0);

    QImageReader reader(image_path);
    const QImage image = reader.read();
    auto* picture = new QLabel;
    set_style(picture, "TLabel");
    if (image.isNull()) {
        print_line(tr("Ошибка загрузки изображения: %1").arg(reader.errorString()).toStdString());
        picture->setText(tr("[Изображение]"));
    } else {
        picture->setPixmap(QPixmap::fromImage(image.scaled(200, 150, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    }
    picture->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picture, 0, Qt::AlignHCenter);

    auto* title_label = new QLabel(title);
    set_style(title_label, "Title.TLabel");
    title_label->setAlignment(Qt::AlignCenter);
    layout->addSpacing(10);
    layout->addWidget(title_label, 0, Qt::AlignHCenter);
    layout->addSpacing(5);

    auto* description_label = new WrappedLabel(description);
    set_style(description_label, "Desc.TLabel");
    description_label->setAlignment(Qt::AlignCenter);
    // Lines wrap at 200 px. The height is left to the label, which works it out for that
    // width once the style sheet has given it its font (Arial 10pt, not yet the font it has
    // here), so the card grows to every line of the text in either language.
    if (description_label->sizeHint().width() > 200 || description.contains(QLatin1Char('\n')))
        description_label->setFixedWidth(200);
    layout->addSpacing(5);
    layout->addWidget(description_label, 0, Qt::AlignHCenter);
    layout->addSpacing(5);

    auto* launch = new QPushButton(tr("Запустить"));
    set_style(launch, "TButton");
    launch->setCursor(Qt::PointingHandCursor);
    // The one thing to do here: Enter or Space launches as soon as the launcher opens.
    launch->setAutoDefault(true);
    launch->setFocus();
    connect(launch, &QPushButton::clicked, this, guard([command] { command(); }));
    layout->addSpacing(10);
    layout->addWidget(launch, 0, Qt::AlignHCenter);
    layout->addSpacing(10);
    return card;
}

void MainApp::launch_controller_manager()
{
    WindowState& registry = WindowState::instance();
    if (QWidget* window = registry.get_window_instance()) {
        window->show();
        window->raise();
        window->activateWindow();
        print_line("Servo Controller is already running.");
        return;
    }
    // A window whose construction fails is taken down with it; nothing is registered.
    // Once built it owns itself and goes when it is closed.
    // The port scan runs while the window is built.
    auto* window = new ServoControllerApp(dialogs_, SerialHandler::listing_started_now(&SerialHandler::system_ports));
    registry.set_window_instance(window);
    window->show();
    // Reported as the process ends, once for every window this launcher built.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [] { print_line("Servo Controller launched."); });
}

std::unique_ptr<MainApp> start_launcher(UserDialogs& dialogs)
{
    // The window is built inside the try block as well, so an exception from its constructor is
    // reported in the same way as one from reading the configuration.
    try {
        // Loading the servo manager resolves the images folder first: the first read
        // of the configuration.
        config::get_path(QStringLiteral("images_dir"));
        return std::make_unique<MainApp>(dialogs);
    } catch (const std::exception& e) {
        // Only exceptions derived from std::exception are turned into a report; others pass
        // through to the caller.
        report_startup_failure(dialogs, e);
        return nullptr;
    }
}
