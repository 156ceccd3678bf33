#pragma once

#include "logic/arm/ArmGeometry.h"
#include "logic/arm/ArmSettings.h"

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>

// The arm settings as a small JSON file for sharing between arms, UTF-8:
//   {"servos": [{"min": 0, "max": 180, "trim": 0, "reversed": false, "home": 90}, ... 4],
//    "restart_ms": "auto" or 0 to 5000, "home_on_connect": false,
//    "model": {"base_mm": 60, "lower_mm": 80, "upper_mm": 80, "grip_mm": 40,
//              "column": {"sign": 1, "offset_deg": 0}, "left_shoulder": {...},
//              "right_shoulder": {...}, "grip": {...},
//              "shoulders_min_deg": -180, "shoulders_max_deg": 180}}
// and, optionally, "sliders_on_connect": false (a file without it reads as false, and one is
// written only when true or when the file read had it; it is never true with home_on_connect).
// "model" is the arm's build as "Размеры…" keeps it, and may be left out; the rest may not.
// A file with a member missing, of the wrong type or out of its range is refused whole.
// Members of other tools (at the top, in a servo's entry or in the model) are kept and
// written back.
namespace arm_settings_file {

class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The settings a file holds, and the file's whole document for its unknown members (null
// for settings made here).
// NOLINTNEXTLINE(bugprone-exception-escape): json values move without throwing
struct Document {
    ArmSettings settings;
    nlohmann::ordered_json members;
    // The file's "model", when it has one; one given here is written over the file's.
    std::optional<ArmModel> model;
};

QByteArray to_text(const Document& document);
Document parse(const QByteArray& text);

// Reads a regular file of a sensible size; fails with a std::runtime_error.
Document load(const QString& path);
// Replaces the file only once it was written whole; fails with a std::runtime_error.
void save(const QString& path, const Document& document);

} // namespace arm_settings_file
