#pragma once

#include "logic/verify/VerifyReport.h"

#include <QWidget>

class QLabel;
class QListWidget;

// "Проверка последовательности": what a check of the list found, one row a finding, under its
// summary. A window of its own that stays open beside the servo manager while the user mends
// the list; choosing a row names the command it is about.
class VerifyResultsWindow : public QWidget {
    Q_OBJECT

public:
    explicit VerifyResultsWindow(QWidget* parent = nullptr);

    void show_report(const VerifyReport& report);
    // The rows as shown, for whoever reads them back.
    QListWidget* rows() const { return rows_; }
    QLabel* summary() const { return summary_; }

signals:
    // A row was chosen: the command it is about, from 1.
    void command_chosen(int command);

private:
    QLabel* summary_ = nullptr;
    QListWidget* rows_ = nullptr;
};
