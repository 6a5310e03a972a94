// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The libraries behind the audio layer, opened on first use, not at start:
// FFmpeg (decoding, resampling) alone brings well over a hundred libraries
// that would otherwise be loaded and linked before the window could appear,
// SDL2 (the sound card) some fifty more, FFTW (the spectrum) one.
//
// Each library is opened with dlopen under the name its major version gives
// it (the major version of the headers the program is built with) and every
// call the layer makes is looked up once into a table. The first use opens
// it, from whichever thread comes first; others wait for that to finish and
// later uses only read the table. A library that is missing, lacks a call,
// or (FFmpeg) reports another major version than the headers' leaves its
// table null, and the Problem function says why.
//
// Only the layer's own units include this: the headers are here for the
// types; the program links none of these libraries.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}
#include <SDL.h>
#include <fftw3.h>

#include <QString>

namespace tbaudio {

// FFmpeg: X(library, call), the library being 0 libavformat, 1 libavcodec,
// 2 libswresample, 3 libavutil.
#define TB_FFMPEG_CALLS(X)                                                                                   \
    X(0, avformat_version) X(0, avformat_alloc_context) X(0, avformat_open_input)                            \
    X(0, avformat_find_stream_info) X(0, avformat_close_input) X(0, avformat_seek_file) X(0, av_read_frame)  \
    X(0, av_seek_frame) X(0, av_find_input_format) X(0, avio_seek)                                           \
    X(1, avcodec_version) X(1, avcodec_find_decoder) X(1, avcodec_alloc_context3) X(1, avcodec_free_context) \
    X(1, avcodec_parameters_to_context) X(1, avcodec_open2) X(1, avcodec_flush_buffers)                      \
    X(1, avcodec_send_packet) X(1, avcodec_receive_frame) X(1, av_packet_alloc) X(1, av_packet_free)         \
    X(1, av_packet_unref) X(1, av_new_packet)                                                                \
    X(2, swresample_version) X(2, swr_alloc_set_opts2) X(2, swr_init) X(2, swr_free) X(2, swr_convert)       \
    X(2, swr_get_delay) X(2, swr_get_out_samples)                                                            \
    X(3, avutil_version) X(3, av_frame_alloc) X(3, av_frame_free) X(3, av_frame_ref) X(3, av_frame_unref)   \
    X(3, av_get_packed_sample_fmt) X(3, av_sample_fmt_is_planar) X(3, av_rescale) X(3, av_rescale_q)         \
    X(3, av_dict_set) X(3, av_dict_set_int) X(3, av_dict_free) X(3, av_opt_set_int) X(3, av_strerror)       \
    X(3, av_log_set_level)

#define TB_SDL_CALLS(X)                                                                                \
    X(SDL_InitSubSystem) X(SDL_QuitSubSystem) X(SDL_AudioInit) X(SDL_AudioQuit) X(SDL_OpenAudioDevice) \
    X(SDL_CloseAudioDevice) X(SDL_PauseAudioDevice) X(SDL_GetCurrentAudioDriver)

#define TB_FFTW_CALLS(X) X(fftwf_malloc) X(fftwf_plan_dft_r2c_1d) X(fftwf_execute_dft_r2c)

struct FfmpegCalls {
#define TB_FFMPEG_MEMBER(lib, name) decltype(&::name) name = nullptr;
    TB_FFMPEG_CALLS(TB_FFMPEG_MEMBER)
#undef TB_FFMPEG_MEMBER
};

struct SdlCalls {
#define TB_SDL_MEMBER(name) decltype(&::name) name = nullptr;
    TB_SDL_CALLS(TB_SDL_MEMBER)
#undef TB_SDL_MEMBER
    // Frees what SDL keeps for the calling thread (null before SDL 2.0.16).
    decltype(&::SDL_TLSCleanup) SDL_TLSCleanup = nullptr;
};

struct FftwCalls {
#define TB_FFTW_MEMBER(name) decltype(&::name) name = nullptr;
    TB_FFTW_CALLS(TB_FFTW_MEMBER)
#undef TB_FFTW_MEMBER
};

// The tables, opening the library on the first call; null when it cannot be
// used.
const FfmpegCalls* Ffmpeg();
const SdlCalls* Sdl();
const FftwCalls* Fftw();

// The FFmpeg table where the caller knows it is open (a decoder, a
// resampler or a probe exists only once Ffmpeg() gave the table).
inline const FfmpegCalls& Av() { return *Ffmpeg(); }

// Why a table is null ("" when it is not), opening the library if need be.
// Each names the library first, e.g. "libavcodec 60 is loaded, the program
// needs libavcodec 59", "libavformat 59 cannot be loaded (...)",
// "libSDL2 2 lacks SDL_OpenAudioDevice".
QString FfmpegProblem();
QString SdlProblem();
QString FftwProblem();

// A thread that called SDL and ends: frees what SDL keeps for it.
void EndSdlThread();

// Keeps FFmpeg from writing to standard error, now or as soon as it opens.
void QuietFfmpegLog();

}  // namespace tbaudio
