// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The ten-band graphic equaliser: the sliders' values, the on/off switch, the
// preset label with its drag read-out, and the ten peaking effects it keeps on
// the current stream.
//
// Slider values are 0..30 with 15 at rest; a band's gain in dB is value - 15.
// Every band has a bandwidth of 3 semitones. The effects are reached through
// EqEffects, so tests can watch the calls without sound; the program uses
// LibraryEqEffects (the audio library).
//
// The panel and the preset dialogs are views of one Equaliser: they call its
// operations and follow its signals.
#include "playback/audio/AudioLibrary.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace tb {

struct UserSettings;

inline constexpr int kEqBandCount = 10;
inline constexpr int kEqMin = 0;
inline constexpr int kEqMax = 30;
inline constexpr int kEqFlat = 15;
inline constexpr float kEqBandwidth = 3.0f;   // semitones
inline constexpr int kEqEffectType = AudioLibrary::FX_DX8_PARAMEQ;
inline constexpr int kEqEffectPriority = 1;

struct EqBand {
    int centreHz;
    const char* label;        // under the slider
    const char* dragPrefix;   // read-out while the slider is held
};
// Band 1 (80 Hz) first.
extern const std::array<EqBand, kEqBandCount> kEqBands;

// The preset label's marker for "the loaded preset was deleted".
inline const QString kEqEraseMarker = QStringLiteral("erase");

using EqValues = std::array<int, kEqBandCount>;

// The ten values of a bar list ("15|15|...|"): the first ten fields, each a
// decimal integer. A list that is short or holds a non-number gives nothing.
// Values outside 0..30 are kept as they are (the sliders hold them in range).
std::optional<EqValues> ParseEqValues(const QString& barList);
// The ten values written as a bar list, each followed by "|".
QString FormatEqValueList(const EqValues& values);
// "80hz - -3" and the like: band 1..10, slider value.
QString EqDragText(int band, int value);

// What the equaliser needs of the audio library.
class EqEffects {
public:
    virtual ~EqEffects() = default;
    virtual AudioLibrary::Handle SetFX(AudioLibrary::Handle stream, int type, int priority) = 0;
    virtual bool RemoveFX(AudioLibrary::Handle stream, AudioLibrary::Handle fx) = 0;
    virtual bool SetParameters(AudioLibrary::Handle fx, const AudioLibrary::ParamEqParameters& p) = 0;
    virtual bool GetParameters(AudioLibrary::Handle fx, AudioLibrary::ParamEqParameters* p) = 0;
};

class LibraryEqEffects final : public EqEffects {
public:
    AudioLibrary::Handle SetFX(AudioLibrary::Handle stream, int type, int priority) override;
    bool RemoveFX(AudioLibrary::Handle stream, AudioLibrary::Handle fx) override;
    bool SetParameters(AudioLibrary::Handle fx, const AudioLibrary::ParamEqParameters& p) override;
    bool GetParameters(AudioLibrary::Handle fx, AudioLibrary::ParamEqParameters* p) override;
};

class Equaliser : public QObject {
    Q_OBJECT
public:
    // `effects` must outlive the equaliser; null: the audio library.
    explicit Equaliser(EqEffects* effects = nullptr, QObject* parent = nullptr);

    // ---- State --------------------------------------------------------------
    int Value(int band) const;   // band 1..10; 15 for a band out of range
    EqValues Values() const { return values_; }
    bool IsOn() const { return on_; }
    // What the preset label shows now (the drag read-out while a slider is held).
    const QString& PresetLabel() const { return label_; }
    // The name of the last loaded or saved preset (the label when no slider is held).
    QString PresetName() const { return dragging_ ? savedLabel_ : label_; }
    const QString& DragText() const { return dragText_; }
    bool IsDragging() const { return dragging_; }
    // The ten value texts of the last loaded preset (or the start-up values).
    const QStringList& EqValueList() const { return valueList_; }
    // The stream the effects belong to (0 = none).
    AudioLibrary::Handle Stream() const { return stream_; }
    const std::array<AudioLibrary::Handle, kEqBandCount>& EffectHandles() const { return fx_; }

    // ---- Settings -----------------------------------------------------------
    // Start-up: sliders from EqVal (left flat when it is not a valid list),
    // preset label from LastPreset, on/off from EqOn. No stream exists yet.
    void LoadSettings(const UserSettings& s);
    // The values to keep: EqVal, LastPreset, EqOn.
    void StoreSettings(UserSettings& s) const;

    // ---- Operations ---------------------------------------------------------
    // A slider's value from outside: held within 0..30; when it changes, the
    // band's change handler runs (SetBand with the band's drag text).
    void SetSliderValue(int band, int value);
    // The change handler of band 1..10.
    void BandChanged(int band);
    // Sets the gain of the band's effect (when on) and the drag text.
    void SetBand(int band, int value, const QString& text);
    // Remembers `stream` as the current stream and, when on, attaches ten fresh
    // effects to it in band order and sets them from the sliders.
    void ApplyEqualiser(AudioLibrary::Handle stream);
    // The current stream was freed: its effects are gone with it.
    void StreamFreed();
    // The current stream ended and `stream`, prepared after it, took over
    // without a gap: the effects moved across with it and stay as they are.
    void StreamHandedOver(AudioLibrary::Handle stream) { stream_ = stream; }
    // The on/off button.
    void ToggleEqualiser();
    void SetOn(bool on);
    // The reset button: clears the label, all sliders to 15, every band's
    // handler once more so each effect is at 0 dB.
    void ResetEqualiser();
    // The ten slider values as a bar list.
    QString FormatEqValues() const;

    // Loads a preset: EqValueList := the values, sliders := the values, label
    // := name. A list that is short or holds a non-number changes nothing and
    // gives false.
    bool ApplyValueList(const QString& barList, const QString& name);
    // Puts back what a preset chooser kept when it opened.
    void RestoreSnapshot(const QStringList& valueList, const QString& label);
    void SetPresetLabel(const QString& text);
    void SetEqValueList(const QStringList& list) { valueList_ = list; }

    // ---- Drag read-out --------------------------------------------------------
    // Mouse down on band's slider: keep the label, start showing the drag text.
    void BeginDrag(int band);
    // The 50 ms tick while a slider is held: the label shows the drag text.
    void DragTick();
    // Mouse up: the label gets the kept text back.
    void EndDrag();

    // After the delete dialog: a label reading "erase" is cleared and the
    // equaliser reset. True when that happened.
    bool AfterPresetDeleted();

signals:
    void ValueChanged(int band, int value);
    void PresetLabelChanged(const QString& text);
    void Switched(bool on);

private:
    void SetSlidersTo(const EqValues& v);
    void RemoveEffects();

    LibraryEqEffects library_;
    EqEffects* effects_;
    EqValues values_;
    bool on_ = false;
    QString label_;
    QString savedLabel_;
    QString dragText_;
    bool dragging_ = false;
    QStringList valueList_;
    AudioLibrary::Handle stream_ = 0;
    std::array<AudioLibrary::Handle, kEqBandCount> fx_{};
    AudioLibrary::ParamEqParameters params_;   // the one record every call uses
};

}  // namespace tb
