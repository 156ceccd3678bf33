#pragma once

#include "gui/shell/UserDialogs.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QFrame;
class QWidget;

// The launcher: a small fixed window offering the servo manager as a card.
class MainApp : public QMainWindow {
    Q_OBJECT

public:
    explicit MainApp(UserDialogs& dialogs = UserDialogs::system());

    void configure_styles();
    void init_ui();
    QFrame* create_card(QWidget* parent, const QString& title, const QString& description, const QString& image_path,
                        const std::function<void()>& command);
    void launch_controller_manager();

    // The launcher's named styles as a style sheet, applied to this window alone.
    QString style;
    QString media_dir;

private:
    UserDialogs& dialogs_;
};

// Builds the launcher; a configuration failure is reported on standard error and in a
// box, and gives nullptr.
std::unique_ptr<MainApp> start_launcher(UserDialogs& dialogs);
