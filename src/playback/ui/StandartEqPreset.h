// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two preset choosers share one dialog: a list of presets over a keep
// button and a cancel button. Selecting a row is heard at once; the keep
// button or a double click keeps it, cancel (or closing the window) puts back
// the values and the label of when it opened.
//
// TForm7: the standard presets.
#include "playback/EqPresets.h"

#include <QDialog>

class QListWidget;
class QPushButton;

namespace tb {

class LanguageTable;

class PresetPreviewDialog : public QDialog {
    Q_OBJECT
public:
    QListWidget* List;
    QPushButton* KeepButton;
    QPushButton* CancelButton;

public slots:
    void Keep();
    void Cancel();
    void reject() override;

protected:
    // The language keys of the caption and of the two buttons.
    struct Texts {
        const char* caption;
        const char* keep;
        const char* cancel;
    };
    PresetPreviewDialog(const LanguageTable& table, Texts texts, const char* objectName, QWidget* parent);

    // What the chooser behind the dialog does.
    virtual void OpenChooser() = 0;
    virtual QStringList ChooserNames() const = 0;
    virtual void SelectInChooser(int row) = 0;
    // False keeps the dialog open.
    virtual bool AcceptInChooser(int row) = 0;
    virtual void CancelChooser() = 0;

    void showEvent(QShowEvent* event) override;

private:
    int SelectedRow() const;
    void EmptyList();

    const LanguageTable& table_;
    Texts texts_;
    bool filling_ = false;
};

class TForm7 : public PresetPreviewDialog {
    Q_OBJECT
public:
    TForm7(Equaliser& eq, const LanguageTable& table, QWidget* parent = nullptr);
    QPushButton* OkButton;

protected:
    void OpenChooser() override { chooser_.Open(); }
    QStringList ChooserNames() const override { return chooser_.Names(); }
    void SelectInChooser(int row) override { chooser_.Select(row); }
    bool AcceptInChooser(int row) override {
        chooser_.Accept(row);
        return true;
    }
    void CancelChooser() override { chooser_.Cancel(); }

private:
    StandardPresetChooser chooser_;
};

// Moves `dialog` to the main window's top-left corner plus (dx, dy); `dxMax`
// is used instead of `dx` while the main window is maximised.
void PlaceBesideMainWindow(QWidget* dialog, int dx, int dxMax, int dy);
// The preset dialogs' shared look: a single-selection list over a row of two
// buttons, 200 x 320. Returns the list.
QListWidget* LayOutPresetList(QDialog* dialog, QPushButton* first, QPushButton* second);
// The selected row of `list`, or -1.
int SelectedRowOf(const QListWidget* list);

}  // namespace tb
