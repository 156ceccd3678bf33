#pragma once

#include "utils/UserDialogs.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <functional>
#include <iostream>
#include <memory>
#include <sstream>

class ServoControllerApp;

namespace test_support {

// A temporary application folder holding the shipped data files, with the
// configuration module pointed at it.
class AppFolder {
public:
    AppFolder();
    ~AppFolder();

    QString path() const { return dir_.path(); }
    QString file(const QString& relative) const;
    void write(const QString& relative, const QByteArray& bytes) const;
    void remove(const QString& relative) const;
    // Replaces config/config.json and empties the configuration caches.
    void write_config(const QByteArray& json) const;
    // The shipped config with one key of "paths" removed (or set to value when given).
    void write_config_without(const QString& key) const;
    void activate() const;

private:
    QTemporaryDir dir_;
};

// Stands in for every box and file dialog: records what each said and answers
// file dialogs from a queue (an empty queue answers as if the user cancelled).
class RecordingDialogs : public UserDialogs {
public:
    struct Shown {
        QString title;
        QString text;
    };

    void show_box(QWidget* parent, Box box, const QString& text) override;
    QString save_file_name(QWidget* parent, const FileRequest& request) override;
    QString open_file_name(QWidget* parent, const FileRequest& request) override;

    QStringList texts() const;

    QList<Shown> boxes;
    QList<FileRequest> save_requests;
    QList<FileRequest> open_requests;
    QStringList save_answers;
    QStringList open_answers;
    // Runs while a box is "open", as the user's reaction to it.
    std::function<void(const Shown&)> while_open;
};

// A pseudo-terminal: the program opens the slave as a serial port, the test reads
// what arrives on the master.
class PtyPair {
public:
    PtyPair();
    ~PtyPair();

    QString slave_name() const { return slave_name_; }
    // Everything that has arrived, waiting up to timeout_ms for the first byte.
    QByteArray read_available(int timeout_ms = 0);
    // Reads until at least count bytes arrived or the time is up.
    QByteArray read_bytes(int count, int timeout_ms = 2000);
    // True once no program holds the slave open any more.
    bool slave_released(int timeout_ms = 2000);
    void close_master();

private:
    int master_ = -1;
    QString slave_name_;
};

// Captures what the code writes to std::cout or std::cerr while it lives.
class StreamCapture {
public:
    explicit StreamCapture(std::ostream& stream);
    ~StreamCapture();
    QString text() const;

private:
    std::ostream& stream_;
    std::streambuf* previous_;
    std::ostringstream captured_;
};

// Runs inspect on the next modal window once it is open (a viewer or a real box),
// from inside its event loop; inspect should close it.
void when_modal_opens(std::function<void(QWidget*)> inspect);

// The first widget of type T under root whose text() is text, or nullptr.
template <typename T>
T* find_by_text(QWidget* root, const QString& text)
{
    for (T* widget : root->findChildren<T*>())
        if (widget->text() == text)
            return widget;
    return nullptr;
}

// A file's whole content; empty when it can't be read.
QByteArray read_file(const QString& path);

// The entries the command list box shows, top to bottom.
QStringList list_entries(const ServoControllerApp& window);

// A servo manager window on the given ports (none by default), recording its boxes.
std::unique_ptr<ServoControllerApp> make_window(RecordingDialogs& dialogs, const QStringList& ports = {});

} // namespace test_support
