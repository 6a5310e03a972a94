// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The splash window shown while the windows are created.
#include <QWidget>
#include <optional>

class QLabel;

namespace tb {

class SplashGauge;

class TSplashForm : public QWidget {
    Q_OBJECT
public:
    // `caption` is the loading text (see SplashCaption); no value keeps the
    // designed "Загрузка....".
    explicit TSplashForm(const std::optional<QString>& caption = std::nullopt);

    void SetMaxValue(int max);
    void AddProgress(int step);
    int Progress() const;
    int MaxValue() const;
    QString Caption() const;

private:
    QLabel* Image1;
    SplashGauge* Gauge1;
    QLabel* Label1;
};

}  // namespace tb
