#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the ffmpeg `aevalsrc` expression of one demo song.

A song is a looping chord progression played as an arpeggio over a soft pad
and a bass note, with optional bird-like chirps. Everything is computed by
ffmpeg from the expression this program prints, so the demo disc needs nothing
but the ffmpeg command line.

    tune.py KEY BPM "CHORDS" "PATTERN" SECONDS [TIMBRE] [CHIRPS]

KEY      the root note of the arpeggio, e.g. C4, F#4, Bb3
BPM      beats per minute; each pattern step is an eighth note
CHORDS   roman numerals in the major key: I ii iii IV V vi bVII, a "7" adds
         the seventh, e.g. "I V vi IV" or "vi7 IV I V"
PATTERN  indexes into the chord's tones (0 root, 1 third, 2 fifth, 3 seventh
         or octave, 4 octave third, 5 octave fifth), one per eighth note;
         the chord changes after every pass of the pattern
SECONDS  length of the song
TIMBRE   bell, pluck or soft (default bell)
CHIRPS   "chirps" adds a pair of gentle rising chirps now and then

The expression is mono; the caller spreads it to stereo and adds the echo.
"""
import math
import sys

NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}

# semitones of the triad (and the seventh) above the key root
CHORDS = {
    "I": (0, 4, 7, 11), "ii": (2, 5, 9, 12), "iii": (4, 7, 11, 14),
    "IV": (5, 9, 12, 16), "V": (7, 11, 14, 17), "vi": (9, 12, 16, 19),
    "bVII": (10, 14, 17, 21),
}

TIMBRES = {
    # (harmonic multiplier, level) pairs and the decay rate of a note
    "bell": ([(1, 1.0), (2, 0.22), (3, 0.07)], 3.2),
    "pluck": ([(1, 1.0), (2, 0.35), (3, 0.14)], 5.0),
    "soft": ([(1, 1.0), (2, 0.10)], 2.2),
}


def note_freq(name):
    base = NOTE[name[0].upper()]
    rest = name[1:]
    while rest and rest[0] in "#b":
        base += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    octave = int(rest)
    midi = 12 * (octave + 1) + base
    return 440.0 * 2 ** ((midi - 69) / 12)


def chord_tones(symbol):
    seventh = symbol.endswith("7")
    r, third, fifth, sev = CHORDS[symbol.rstrip("7")]
    top = sev if seventh else r + 12
    return [r, third, fifth, top, third + 12, fifth + 12]


def num(x):
    return ("%.6f" % x).rstrip("0").rstrip(".") or "0"


def tree(index_expr, values, lo=0, hi=None):
    """A balanced chain of if() picking values[i] for the integer in index_expr."""
    if hi is None:
        hi = len(values)
    if hi - lo == 1:
        return num(values[lo])
    mid = (lo + hi) // 2
    return "if(lt(%s,%d),%s,%s)" % (index_expr, mid, tree(index_expr, values, lo, mid),
                                     tree(index_expr, values, mid, hi))


def main(argv):
    if len(argv) < 6:
        sys.stderr.write(__doc__)
        return 2
    key, bpm, chords, pattern, seconds = argv[1:6]
    timbre = argv[6] if len(argv) > 6 else "bell"
    chirps = len(argv) > 7 and argv[7] == "chirps"
    root = note_freq(key)
    step = 30.0 / float(bpm)                     # an eighth note, seconds
    pattern = [int(p) for p in pattern.split()]
    chords = chords.split()
    n = len(pattern)
    bar = n * step
    tones = [chord_tones(c) for c in chords]
    # frequency of every step of one pass through the progression
    arp = [root * 2 ** (tones[c][pattern[i]] / 12) for c in range(len(chords)) for i in range(n)]
    length = len(arp)
    harmonics, decay = TIMBRES[timbre]
    voice_len = 2 * step

    parts = []
    # Two alternating arpeggio voices, so a note rings on while the next one
    # starts; each voice fades to zero just before it restarts (no clicks).
    for v, (tau_var, freq_var, out_var) in enumerate([(1, 2, 8), (1, 2, 9)]):
        shifted = "(t-%s)" % num(v * step)
        parts.append("st(%d,mod(%s,%s))" % (tau_var, shifted, num(voice_len)))
        idx = "mod(floor(%s/%s)*2+%d,%d)" % (shifted, num(voice_len), v, length)
        parts.append("st(3,%s)" % idx)
        parts.append("st(%d,%s)" % (freq_var, tree("ld(3)", arp)))
        tau = "ld(%d)" % tau_var
        env = "min(1,%s/0.004)*exp(-%s*%s)*min(1,(%s-%s)/0.03)" % (tau, tau, num(decay), num(voice_len), tau)
        tone = "+".join("%s*sin(%s*PI*ld(%d)*%s)" % (num(level), num(2 * mult), freq_var, tau)
                        for mult, level in harmonics)
        gate = "gte(t,%s)*" % num(v * step) if v else ""
        parts.append("st(%d,%s%s*(%s))" % (out_var, gate, env, tone))

    # Pad: the chord's three tones an octave down, swelling within each bar.
    chord_idx = "mod(floor(t/%s),%d)" % (num(bar), len(chords))
    parts.append("st(3,%s)" % chord_idx)
    parts.append("st(1,mod(t,%s))" % num(bar))
    pad_terms = []
    for k in range(3):
        freqs = [root / 2 * 2 ** (tones[c][k] / 12) for c in range(len(chords))]
        parts.append("st(%d,%s)" % (4 + k, tree("ld(3)", freqs)))
        pad_terms.append("sin(2*PI*ld(%d)*t)" % (4 + k))
    pad_env = "min(1,ld(1)/0.5)*min(1,(%s-ld(1))/0.5)" % num(bar)
    pad = "%s*(%s)*(1+0.15*sin(2*PI*0.7*t))" % (pad_env, "+".join(pad_terms))
    # Bass: the chord root two octaves down, struck at each chord change.
    bass_freqs = [root / 4 * 2 ** (tones[c][0] / 12) for c in range(len(chords))]
    parts.append("st(7,%s)" % tree("ld(3)", bass_freqs))
    bass = ("min(1,ld(1)/0.01)*exp(-ld(1)*0.9)*min(1,(%s-ld(1))/0.08)*"
            "(sin(2*PI*ld(7)*t)+0.2*sin(4*PI*ld(7)*t))" % num(bar))
    mix = "0.30*(ld(8)+ld(9))+0.07*%s+0.22*%s" % (pad, bass)
    if chirps:
        # A pair of short rising chirps every few seconds, like birds by a brook.
        period = 3.7
        chirp = []
        for k, (offset, f0, f1) in enumerate(((0.0, 2300.0, 3400.0), (0.18, 2500.0, 3800.0))):
            d = 0.11
            start = 1.3 + offset
            parts.append("st(%d,mod(t-%s,%s))" % (3 * k, num(start), num(period)))
            x = "ld(%d)" % (3 * k)
            chirp.append("if(gte(t,%s)*lt(%s,%s),pow(sin(PI*%s/%s),2)*sin(2*PI*(%s*%s+%s*%s*%s)),0)" % (
                num(start), x, num(d), x, num(d), num(f0), x, num((f1 - f0) / (2 * d)), x, x))
        mix += "+0.05*(%s)" % "+".join(chirp)
    parts.append(mix)
    sys.stdout.write(";".join(parts))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
