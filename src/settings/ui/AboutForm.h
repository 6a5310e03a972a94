// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The about box: the program's name, its makers, version, site and mail, the
// translator of the language in use; it fades out after OK.
#include <QDialog>
#include <QLabel>

class QPushButton;
class QTimer;

namespace tb {

class LanguageState;
class LinkLabel;

class TForm2 : public QDialog {
    Q_OBJECT
public:
    // `language` must outlive the box; its texts are read at every showing.
    explicit TForm2(const LanguageState& language, QWidget* parent = nullptr);

    // Sets every text from the current language (done at each showing).
    void ShowTexts();
    // OK: the fade starts; each step lowers the opacity until the box closes.
    void StartFade();
    void FadeStep();
    int Opacity() const { return opacity_; }
    bool IsFading() const;

    QLabel* AuthorLabel;
    QLabel* CountryLabel;
    QLabel* CityLabel;
    QLabel* VersionLabel;
    QLabel* SiteCaption;
    LinkLabel* SiteLink;
    QLabel* MailCaption;
    LinkLabel* MailLink;
    QLabel* TranslatorLabel;
    QLabel* MakerLabel;
    QPushButton* OkButton;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void PlaceLinks();

    const LanguageState& language_;
    QTimer* fade_;
    int opacity_ = 255;
};

// The product name, embossed: three copies of the text in silver, blue and
// white, each one pixel lower right than the one before.
class EmbossedTitle : public QLabel {
    Q_OBJECT
public:
    EmbossedTitle(const QString& text, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
};

// A clickable link text: lime, the tooltip colour under the mouse, red while pressed.
class LinkLabel : public QWidget {
    Q_OBJECT
public:
    explicit LinkLabel(QWidget* parent = nullptr);
    void SetText(const QString& text);
    QString Text() const { return text_; }
    QColor CurrentColor() const { return color_; }

signals:
    void Clicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    QString text_;
    QColor color_;
};

}  // namespace tb
