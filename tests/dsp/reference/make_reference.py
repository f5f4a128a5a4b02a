#!/usr/bin/python3
"""Writes the reference data of the filter-maths tests.

An evaluation independent of the C++ code: the audio-EQ cookbook formulas
written out again here, the coefficient format encoded through frexp instead
of bit fields, responses through scipy.signal.freqz and Butterworth filters
from scipy.signal.butter. Run it from this folder and commit its output:
    /usr/bin/python3 make_reference.py
"""

import math

import numpy as np
from scipy import signal

FS = 96000.0
TWO_PI = 6.283185307178
PI = 3.141592653589

FREQS = [
    20, 21, 22, 24, 25, 27, 28, 30, 32, 34, 36, 38, 40, 43, 45, 48, 50, 53, 56, 60,
    63, 67, 71, 75, 80, 85, 90, 95, 100, 106, 112, 118, 125, 132, 140, 150, 160, 170, 180, 190,
    200, 212, 224, 236, 250, 265, 280, 300, 315, 335, 355, 375, 400, 425, 450, 475, 500, 530, 560, 600,
    630, 670, 710, 750, 800, 850, 900, 950, 1000, 1060, 1120, 1180, 1250, 1320, 1400, 1500, 1600, 1700,
    1800, 1900, 2000, 2120, 2240, 2360, 2500, 2650, 2800, 3000, 3150, 3350, 3550, 3750, 4000, 4250, 4500,
    4750, 5000, 5300, 5600, 6000, 6300, 6700, 7100, 7500, 8000, 8500, 9000, 9500, 10000, 10600, 11200,
    11800, 12500, 13200, 14000, 15000, 16000, 17000, 18000, 19000, 20000, 21000, 22000, 24000, 25000,
    27000, 28000, 30000, 32000, 34000, 36000, 38000, 40000, 42000, 44000, 46000, 50000,
]
assert len(FREQS) == 137
W = np.array(FREQS, dtype=float) * TWO_PI / FS

UNITY = [0x11000000, 0x20000000, 0x20000000, 0x20000000, 0x20000000]
SILENT = [0x20000000] * 5
UNCHANGED = 0xDEADBEEF


def encode(v):
    """Coefficient word of v: single precision, then sign, exponent, fraction."""
    if math.isnan(v) or math.isinf(v) or abs(v) >= 1e30:
        return (31 << 24) | 0x7FFFFF | (0x800000 if math.copysign(1.0, v) < 0 else 0)
    s = float(np.float32(v))
    negative = s < 0
    mag = abs(s)
    if mag < 2.0 ** -48:
        return 0x20000000
    m, ex = math.frexp(mag)          # mag = m * 2^ex, 0.5 <= m < 1
    e = ex - 1 + 17
    frac = int(round((2.0 * m - 1.0) * 2 ** 23))
    if e > 31:
        e, frac = 31, 0x7FFFFF
    return ((e & 0x3F) << 24) | frac | (0x800000 if negative else 0)


def decode(w):
    e = (w >> 24) & 0x3F
    if e >= 32:
        e -= 64
    if e <= -32:
        return 2.0 ** -49
    sign = -1.0 if w & 0x800000 else 1.0
    return sign * (1.0 + (w & 0x7FFFFF) / 2.0 ** 23) * 2.0 ** (e - 17)


def stable(words):
    a = [1.0, -decode(words[3]), -decode(words[4])]
    # A small margin: roots found numerically on the circle may come out just inside.
    return max(abs(r) for r in np.roots(a)) < 1.0 - 1e-9


def cookbook(kind, fc, A, q, fs=FS):
    """(b0, b1, b2, a0, a1, a2) of the audio-EQ cookbook."""
    w0 = fc * TWO_PI / fs
    cs, sn = math.cos(w0), math.sin(w0)
    alpha = sn / (2 * q)
    sa = 2 * math.sqrt(A) * alpha
    if kind == 1:
        return (1 + alpha * A, -2 * cs, 1 - alpha * A, 1 + alpha / A, -2 * cs, 1 - alpha / A)
    if kind == 2:
        return (A * ((A + 1) - (A - 1) * cs + sa), 2 * A * ((A - 1) - (A + 1) * cs),
                A * ((A + 1) - (A - 1) * cs - sa), (A + 1) + (A - 1) * cs + sa,
                -2 * ((A - 1) + (A + 1) * cs), (A + 1) + (A - 1) * cs - sa)
    if kind == 3:
        return (A * ((A + 1) + (A - 1) * cs + sa), -2 * A * ((A - 1) + (A + 1) * cs),
                A * ((A + 1) + (A - 1) * cs - sa), (A + 1) - (A - 1) * cs + sa,
                2 * ((A - 1) - (A + 1) * cs), (A + 1) - (A - 1) * cs - sa)
    den = (1 + alpha, -2 * cs, 1 - alpha)
    if kind == 4:
        return (1, -2 * cs, 1) + den
    if kind == 5:
        return ((1 - cs) / 2, 1 - cs, (1 - cs) / 2) + den
    if kind == 6:
        return ((1 + cs) / 2, -(1 + cs), (1 + cs) / 2) + den
    if kind == 7:
        return (q * alpha, 0, -q * alpha) + den
    if kind == 8:
        return (alpha, 0, -alpha) + den
    if kind == 9:
        return (1 - alpha, -2 * cs, 1 + alpha) + den
    raise ValueError(kind)


def normalised_words(k):
    b0, b1, b2, a0, a1, a2 = k
    return [encode(b0 / a0), encode(b1 / a0), encode(b2 / a0), encode(-a1 / a0), encode(-a2 / a0)]


def design(kind, fc, gain, q):
    if not q > 0 or kind == 0:
        return list(UNITY)
    if kind == 11:
        return [encode(10 ** (gain / 20))] + [0x20000000] * 4
    if not 1 <= kind <= 9:
        return list(UNITY)
    words = normalised_words(cookbook(kind, fc, 10 ** (gain / 40), q))
    return words if stable(words) else list(UNITY)


def apeq(kind, fc, gain, q, limit):
    if limit:
        gain = 0.1
    if not q > 0 or kind == 0:
        return list(UNITY), [UNCHANGED] * 5
    if kind in (1, 2, 3):
        b0, b1, b2, a0, a1, a2 = cookbook(kind, fc, 10 ** (gain / 40), q)
        b0, b1, b2, a1, a2 = b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0
    else:
        b0, b1, b2, a1, a2 = 1.0, 0.0, 0.0, 0.0, 0.0
    plain = [encode(b0), encode(b1), encode(b2), encode(-a1), encode(-a2)]
    gd = 10 ** ((0.1 if gain == 0 else gain) / 20)
    j = 1 / (gd - 1)
    diff = [encode((b0 - 1) * j), encode((b1 - a1) * j), encode((b2 - a2) * j), encode(-a1), encode(-a2)]
    if not stable(plain):
        return list(UNITY), list(SILENT)
    return plain, diff


def apeq_gains(kind, gain, limit):
    if limit:
        return [0x107D11D0, 0x1F7FFFFF, 0x0A3DB800, 0x11800000]
    g = 0.1 if kind == 0 or gain == 0 else gain
    G = float(np.float32(10 ** (g / 20)))
    return [encode(1 / G), 0x11000000, encode(G - 1), 0x20000000]


def subrix(kind, fc, q):
    if not q > 0:
        return list(SILENT)
    G = 10 ** 0.5
    if kind in (0, 1):
        b0, b1, b2, a0, a1, a2 = cookbook(2 if kind == 0 else 1, fc, 10 ** 0.25, q)
    else:
        b0 = b1 = b2 = a0 = a1 = a2 = G
    b0, b1, b2, a1, a2 = b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0
    words = [encode((b0 - 1) / (G - 1)), encode((b1 - a1) / (G - 1)), encode((b2 - a2) / (G - 1)),
             encode(-a1), encode(-a2)]
    return words if stable(words) else list(SILENT)


def words_db(words):
    b = [decode(x) for x in words[:3]]
    a = [1.0, -decode(words[3]), -decode(words[4])]
    _, h = signal.freqz(b, a, worN=W)
    return 20 * np.log10(np.abs(h))


def butter(kind, order, fc):
    btype = 'highpass' if kind == 1 else 'lowpass'
    n = 1 if kind == 2 or order != 3 else 3
    b, a = signal.butter(n, fc, btype=btype, fs=FS)
    _, h = signal.freqz(b, a, worN=W)
    return h


def hexwords(ws):
    return ' '.join('%08X' % w for w in ws)


def values(xs):
    return ' '.join(repr(float(x)) for x in xs)


def write_designs():
    cases = [(100, 6.0, 0.7), (1000, -12.0, 2.0), (12000, 3.0, 0.5), (47990, 6.0, 0.7), (1000, 6.0, 0.0),
             (48000, 6.0, 0.7), (50000, 6.0, 0.7), (1000, 6.0, -0.7)]
    with open('designs.txt', 'w') as f:
        f.write('# type fc gain q -> b0 b1 b2 -a1 -a2\n')
        for kind in list(range(13)) + [200]:
            for fc, gain, q in cases:
                f.write('%d %d %r %r %s\n' % (kind, fc, gain, q, hexwords(design(kind, fc, gain, q))))


def write_apeq():
    with open('apeq.txt', 'w') as f:
        f.write('# type fc gain q limit -> plain[5] diff[5] (DEADBEEF: kept) P0-P3\n')
        for kind in (0, 1, 2, 3, 4, 9):
            for fc, gain, q in [(1000, 6.0, 0.7), (250, -4.5, 1.4), (8000, 0.0, 0.7), (1000, 6.0, 0.0),
                                (50000, 6.0, 0.7), (1000, 3.0, -1.0)]:
                for limit in (0, 1):
                    plain, diff = apeq(kind, fc, gain, q, limit)
                    f.write('%d %d %r %r %d %s %s %s\n' % (kind, fc, gain, q, limit, hexwords(plain),
                                                           hexwords(diff), hexwords(apeq_gains(kind, gain, limit))))


def write_subrix():
    with open('subrix.txt', 'w') as f:
        f.write('# type fc q -> BQ1 words\n')
        for kind, fc, q in [(0, 80, 0.7), (0, 120, 1.0), (1, 60, 2.0), (1, 100, 0.5), (2, 80, 0.7),
                            (0, 80, 0.0), (1, 80, -0.5), (0, 50000, 0.7)]:
            f.write('%d %d %r %s\n' % (kind, fc, q, hexwords(subrix(kind, fc, q))))


def write_eq_sums():
    sets = {
        'mixed': [(1, 1000, 6.0, 0.7), (2, 100, 4.0, 0.7), (3, 8000, -3.0, 0.7), (5, 18000, 0, 0.7),
                  (6, 40, 0, 0.7), (4, 3000, 0, 4.0), (7, 500, 0, 2.0), (8, 2000, 0, 1.0),
                  (9, 5000, 0, 0.7), (11, 0, -2.5, 0.7), (1, 250, -8.0, 3.0), (0, 0, 0, 0),
                  (1, 12000, 2.0, 1.0), (0, 0, 0, 0), (2, 60, -6.0, 0.5), (3, 15000, 4.0, 0.9)],
        'peak': [(1, 1000, 6.0, 1.0)] + [(0, 0, 0, 0)] * 15,
    }
    with open('eq_sums.txt', 'w') as f:
        f.write('# set NAME, 16 word lines, then the summed dB at the 137 points\n')
        for name, bands in sets.items():
            f.write('set %s\n' % name)
            total = np.zeros(137)
            for kind, fc, gain, q in bands:
                words = design(kind, fc, gain, q)
                f.write('%s\n' % hexwords(words))
                total += words_db(words)
            f.write('%s\n' % values(total))


def write_split():
    with open('split.txt', 'w') as f:
        f.write('# kind order fc, then the Butterworth dB and phase (rad) at the 137 points\n')
        for kind in (0, 1, 2):
            for order in (1, 3):
                for fc in (120, 1000, 12000):
                    h = butter(kind, order, fc)
                    f.write('%d %d %d\n%s\n%s\n' % (kind, order, fc, values(20 * np.log10(np.abs(h))),
                                                    values(np.angle(h))))


def drc_estimate(order, fcx, fcsub, lin, th, three):
    a = 10 ** (lin / 20)
    h0, h1, h2 = butter(0, order, fcx), butter(1, order, fcx), butter(2, 1, fcsub)
    bands = [(h0 - h0 * h2, th[0]), (h1, th[1]), (h0 * h2, th[2])] if three else [(h0, th[0]), (h1, th[1])]
    total = np.zeros(137, dtype=complex)
    for h, t in bands:
        level = 20 * np.log10(a * np.abs(h))
        total += 10 ** (np.minimum(0.0, t - level) / 20) * h
    amp = np.abs(a * total)
    out = amp.copy()
    big = amp > 1
    al = np.arcsin(1 / amp[big])
    i2 = amp[big] ** 2
    out[big] = np.sqrt(((i2 / 2 - 1) * al - np.sin(2 * al) * i2 / 4) * (4 / math.pi) + 2)
    return 20 * np.log10(out) * 22 / 6


def write_three_band_and_drc():
    with open('three_band.txt', 'w') as f:
        f.write('# order fcx fcsub, then the low-band dB and the sub-band dB at the 137 points\n')
        for order, fcx, fcsub in [(3, 2000, 200), (1, 1000, 100), (3, 500, 4000)]:
            h0, h2 = butter(0, order, fcx), butter(2, 1, fcsub)
            f.write('%d %d %d\n%s\n%s\n' % (order, fcx, fcsub, values(20 * np.log10(np.abs(h0 - h0 * h2))),
                                            values(20 * np.log10(np.abs(h0 * h2)))))
    with open('drc.txt', 'w') as f:
        f.write('# bands order fcx fcsub input L H S, then the estimate in pixels (untruncated)\n')
        for bands, order, fcx, fcsub, lin, th in [
                (2, 3, 2000, 200, -6.0, (100.0, 100.0, 100.0)), (2, 1, 1000, 100, 0.0, (0.0, 0.0, 0.0)),
                (2, 3, 3000, 200, 6.0, (-10.0, -3.0, 0.0)), (3, 3, 2000, 150, 3.0, (-6.0, -12.0, -2.0)),
                (3, 1, 800, 100, -3.0, (100.0, 100.0, 100.0)), (3, 3, 1500, 100, 12.0, (0.0, 0.0, 0.0))]:
            est = drc_estimate(order, fcx, fcsub, lin, th, bands == 3)
            f.write('%d %d %d %d %r %r %r %r\n%s\n' % (bands, order, fcx, fcsub, lin, th[0], th[1], th[2],
                                                        values(est)))


if __name__ == '__main__':
    write_designs()
    write_apeq()
    write_subrix()
    write_eq_sums()
    write_split()
    write_three_band_and_drc()
