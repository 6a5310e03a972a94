// SPDX-License-Identifier: GPL-3.0-or-later
// The "tunebrook-vis" module: one projectM instance drawing one preset, made
// for the visualisation panel through tb_create_vis_engine (see VisEngine.h).
#include "media/ui/VisEngine.h"

#include <libprojectM/projectM.hpp>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// projectM with its load failures recorded.
class Instance : public projectM {
public:
    // The flag keeps projectM from loading the presets of a folder, so only the preset added by
    // the engine is known.
    explicit Instance(const Settings& settings) : projectM(settings, FLAG_DISABLE_PLAYLIST_LOAD) {}
    // projectM calls this on a failed switch; `failed` is mutable because the override is const,
    // and it is never reset.
    void presetSwitchFailedEvent(bool, unsigned int, const std::string&) const override { failed = true; }
    mutable bool failed = false;
};

projectM::Settings SettingsFor(const std::filesystem::path& preset, int width, int height) {
    projectM::Settings s;
    // Sizes are at least 1 pixel, as zero or negative sizes are raised to 1; Resize does the same.
    s.windowWidth = std::max(1, width);
    s.windowHeight = std::max(1, height);
    // Textures named by a preset are looked up beside it.
    s.presetURL = preset.parent_path().string();
    s.fps = 60;
    // No blending, no timed or hard-cut switches and no shuffle: the one preset keeps showing.
    s.smoothPresetDuration = 0;
    s.presetDuration = 1000000;
    s.hardcutEnabled = false;
    s.shuffleEnabled = false;
    return s;
}

class ProjectMEngine final : public tb::VisEngine {
public:
    ProjectMEngine(const std::string& path, const std::filesystem::path& preset, int width, int height)
        : pm_(SettingsFor(preset, width, height)) {
        // The preset is added under the path as given, named by its file name without extension,
        // with TOTAL_RATING_TYPES ratings of 3; it is selected at once and locked.
        const unsigned index = pm_.addPresetURL(path, preset.stem().string(), RatingList(TOTAL_RATING_TYPES, 3));
        pm_.selectPreset(index, true);
        pm_.setPresetLock(true);
    }
    bool Failed() const override { return pm_.failed || pm_.getErrorLoadingCurrentPreset(); }
    void Resize(int width, int height) override { pm_.projectM_resetGL(std::max(1, width), std::max(1, height)); }
    // `stereo` holds interleaved left and right samples, so 512 frames are 1024 floats.
    void AddSound(const float* stereo, int frames) override { pm_.pcm()->addPCMfloat_2ch(stereo, frames * 2); }
    void RenderFrame() override { pm_.renderFrame(); }

private:
    Instance pm_;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) tb::VisEngine* tb_create_vis_engine(const char* presetPath,
                                                                                        int width, int height) {
    try {
        // A null path is treated as empty.
        const std::string path = presetPath ? presetPath : "";
        std::error_code error;
        std::filesystem::path preset = std::filesystem::absolute(std::filesystem::path(path), error);
        // If the absolute path cannot be made, the path as given is used for the texture folder
        // and the name.
        if (error) preset = std::filesystem::path(path);
        return new ProjectMEngine(path, preset, width, height);
    } catch (...) {
        return nullptr;   // projectM could not start: the panel stays black
    }
}
