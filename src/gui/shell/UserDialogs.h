#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QFileDialog;
class QWidget;

// Every message box and file dialog of the program goes through here, so that the
// headless tests can record what a box said and answer a dialog without a person.
class UserDialogs {
    Q_DECLARE_TR_FUNCTIONS(UserDialogs)

public:
    enum class Box { Error, Warning, Success, Information };

    struct FileRequest {
        QString default_suffix; // without the dot; empty for none
        QStringList name_filters;
        QString initial_name;
        QString folder; // where the dialog opens; empty for the dialog's own choice
    };

    enum class CloseAnswer { Save, Discard, Cancel };

    struct TextRequest {
        QString title;
        QString label;
        QString text; // what the entry holds when it opens
        // Why a text can't be taken, shown under the entry while the box stays open; empty
        // when it is taken. Without it, every text is taken.
        std::function<QString(const QString&)> refusal;
    };

    virtual ~UserDialogs() = default;

    // Modal: returns once the user has closed the box.
    virtual void show_box(QWidget* parent, Box box, const QString& title, const QString& text) = 0;
    // The chosen path, or an empty text when the user cancels.
    virtual QString save_file_name(QWidget* parent, const FileRequest& request) = 0;
    virtual QString open_file_name(QWidget* parent, const FileRequest& request) = 0;
    // The box asking whether to save the changed command list before the window closes.
    virtual CloseAnswer ask_save_before_close(QWidget* parent) = 0;
    // The same question before a load replaces the changed command list.
    virtual CloseAnswer ask_save_before_load(QWidget* parent) = 0;
    // A one-line input box: the text entered, or nothing when the user cancels.
    virtual std::optional<QString> ask_text(QWidget* parent, const TextRequest& request) = 0;
    // An information box that offers `action` (a button's text) beside closing it: true
    // when the user chose the action.
    virtual bool offer_action(QWidget* parent, const QString& title, const QString& text, const QString& action) = 0;

    void error(QWidget* parent, const QString& text) { show_box(parent, Box::Error, title_of(Box::Error), text); }
    void warning(QWidget* parent, const QString& text) { show_box(parent, Box::Warning, title_of(Box::Warning), text); }
    void success(QWidget* parent, const QString& text) { show_box(parent, Box::Success, title_of(Box::Success), text); }
    // An information box under a title of its own.
    void information(QWidget* parent, const QString& title, const QString& text)
    {
        show_box(parent, Box::Information, title, text);
    }

    // The title of an error, warning or success box.
    static QString title_of(Box box);
    // The real boxes and dialogs of the toolkit.
    static UserDialogs& system();
};

// The toolkit's dialogs; the file dialog is built separately so its settings can be checked.
class SystemDialogs : public UserDialogs {
    Q_DECLARE_TR_FUNCTIONS(SystemDialogs)

public:
    void show_box(QWidget* parent, Box box, const QString& title, const QString& text) override;
    QString save_file_name(QWidget* parent, const FileRequest& request) override;
    QString open_file_name(QWidget* parent, const FileRequest& request) override;
    CloseAnswer ask_save_before_close(QWidget* parent) override;
    CloseAnswer ask_save_before_load(QWidget* parent) override;
    std::optional<QString> ask_text(QWidget* parent, const TextRequest& request) override;
    bool offer_action(QWidget* parent, const QString& title, const QString& text, const QString& action) override;

    static void configure_file_dialog(QFileDialog& dialog, const FileRequest& request, bool save);
};

#include <exception>

// A failure that ends start-up: on standard error for a terminal, and in a box for a
// user who started the program from a menu and sees no terminal.
void report_startup_failure(UserDialogs& dialogs, const std::exception& failure);
