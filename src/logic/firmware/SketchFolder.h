#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QString>

#include <memory>

class QTemporaryDir;

// Where the sketch file is written and compiled from. The working folder serves, the sketch
// bearing its name (…/arm/arm.ino), when arduino-cli would compile nothing else there: the
// tool builds every source at the top of a sketch's folder and all of its src/, and started
// from the desktop the working folder is the user's home. Otherwise, or when the working
// folder can't be written, a new temporary folder serves
// (…/kinetra_controller/kinetra_controller.ino), and the user's files are never touched.
class SketchFolder {
    Q_DECLARE_TR_FUNCTIONS(SketchFolder)

public:
    // The name of the sketch and of its folder when it goes to a temporary folder.
    static constexpr const char* kTemporaryName = "kinetra_controller";
    // The longest sketch name arduino-cli takes.
    static constexpr int kLongestName = 63;

    SketchFolder();
    // Removes what write() wrote.
    ~SketchFolder();
    SketchFolder(const SketchFolder&) = delete;
    SketchFolder& operator=(const SketchFolder&) = delete;

    // The sketch file's name in the working folder: the folder's base name and ".ino".
    static QString file_name_in(const QDir& folder);
    // Whether `folder` can be the sketch's folder as it stands: its name is one the tool
    // takes, and it holds no other source and no src/.
    static bool serves(const QDir& folder);
    // A sketch name arduino-cli takes: 1 to 63 ASCII letters, digits, '_', '-' and '.',
    // not beginning with a dot.
    static bool takes_name(const QString& name);

    // Writes `content` as the whole file and returns its absolute path; the name must end
    // in ".ino". Throws std::runtime_error with the reason.
    static QString create_ino_file(const QString& file_name, const QString& content);

    // Writes the sketch for the working folder `working` and returns its path; throws
    // std::runtime_error when not even a temporary folder takes it.
    QString write(const QDir& working, const QString& content);
    // Removes the sketch file, or the temporary folder with all in it; a failure is not
    // worth a word, it is only a copy of the program's sketch.
    void remove();
    QString path() const { return path_; }

private:
    QString write_temporary(const QString& content);

    QString path_;
    std::unique_ptr<QTemporaryDir> temporary_;
};
