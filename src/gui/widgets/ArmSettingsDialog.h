#pragma once

#include "logic/arm/ArmSettings.h"
#include "logic/arm/ArmSettingsFile.h"

#include <QDialog>
#include <QString>

#include <array>
#include <optional>

class QCheckBox;
class QDoubleSpinBox;
class QGridLayout;
class QPushButton;
class QSpinBox;
class UserDialogs;

// "Настройка манипулятора": one row a servo (limits, trim, direction, home angle, motion
// limits), the wait for a board that restarts, and going home or to the sliders' pose after
// connecting; resets to the defaults, and exports and imports the settings as a file to
// share between arms, the arm's build ("Размеры…") with them. It only shows and checks:
// whoever opens it takes settings() and imported_model() once it is accepted.
class ArmSettingsDialog : public QDialog {
    Q_OBJECT

public:
    // `model`: the arm's build the window keeps, which an export writes beside the settings.
    ArmSettingsDialog(QWidget* parent, UserDialogs& dialogs, const std::array<QString, ArmSettings::kServos>& names,
                      const ArmSettings& settings, const std::optional<ArmModel>& model = std::nullopt);

    // What the dialog shows, whether or not it holds together.
    ArmSettings settings() const;
    void show_settings(const ArmSettings& settings);

    void reset();
    void export_settings();
    void import_settings();
    // The build of the last file imported that had one: the window keeps it on OK. Nothing
    // when no file imported had one, and the kept build stays as it is.
    const std::optional<ArmModel>& imported_model() const { return imported_model_; }
    // Accepts only settings that hold together, and says what does not.
    void accept() override;

    struct Row {
        QSpinBox* min = nullptr;
        QSpinBox* max = nullptr;
        QDoubleSpinBox* trim = nullptr;
        QCheckBox* reversed = nullptr;
        QSpinBox* home = nullptr;
        // Their lowest value reads "нет": no limit of the servo's own.
        QSpinBox* max_speed = nullptr;
        QSpinBox* acceleration = nullptr;
    };
    std::array<Row, ArmSettings::kServos> rows{};
    QSpinBox* restart_box = nullptr; // its lowest value reads "авто"
    QCheckBox* home_on_connect_box = nullptr;
    // One of the two at most: checking it unchecks "Ехать домой после подключения", and back.
    QCheckBox* sliders_on_connect_box = nullptr;
    QPushButton* reset_button = nullptr;
    QPushButton* export_button = nullptr;
    QPushButton* import_button = nullptr;

private:
    // What is wrong with the shown settings, or nothing.
    std::optional<QString> fault() const;
    QGridLayout* build_rows();

    UserDialogs& dialogs_;
    std::array<QString, ArmSettings::kServos> names_;
    // Members of other tools from the last imported file, written back on export.
    nlohmann::ordered_json kept_members_;
    // What an export writes as the file's model: the window's, or the last one imported.
    std::optional<ArmModel> model_;
    std::optional<ArmModel> imported_model_;
};
