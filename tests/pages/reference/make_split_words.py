#!/usr/bin/python3
"""Writes the band-split words the page tests expect, independently of the C++
code: Butterworth filters from scipy.signal.butter (zeros, poles and gain),
split into the chip's sections (a first-order section, then the second-order
pair, each at unity gain in its pass band) and encoded with the reference
encoder of the filter-maths tests. Run it from this folder and commit its
output:
    /usr/bin/python3 make_split_words.py
"""

import os
import sys

import numpy as np
from scipy import signal

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'dsp', 'reference'))
from make_reference import FS, UNITY, encode  # noqa: E402


def section_words(b, a):
    """b0 b1 b2 -a1 -a2 of a section normalised by a0, padded to second order."""
    b = list(b) + [0.0] * (3 - len(b))
    a = list(a) + [0.0] * (3 - len(a))
    return [encode(b[0] / a[0]), encode(b[1] / a[0]), encode(b[2] / a[0]), encode(-a[1] / a[0]),
            encode(-a[2] / a[0])]


def split_filter(kind, order, fc):
    """Two sections of filter kind (0 low-pass, 1 high-pass, 2 sub low-pass)."""
    fc = min(max(fc, 10), 47990)
    btype = 'highpass' if kind == 1 else 'lowpass'
    first = section_words(*signal.butter(1, fc, btype=btype, fs=FS))
    if kind == 2 or order != 3:
        return first + UNITY
    _, poles, _ = signal.butter(3, fc, btype=btype, fs=FS, output='zpk')
    pair = [p for p in poles if abs(p.imag) > 1e-12]
    a = np.real(np.poly(pair))
    zero = 1.0 if kind == 1 else -1.0
    b = np.real(np.poly([zero, zero]))
    # Unity gain where the section passes: z = 1 for a low-pass, z = -1 for a high-pass.
    z = -1.0 if kind == 1 else 1.0
    gain = np.polyval(a, z) / np.polyval(b, z)
    return first + section_words(b * gain, a)


def main():
    cases = [
        # name, mode, FC, Sub FC (as the designs take them)
        ('two_band_1000', 2, 1000, 20),
        ('three_band_2000_200', 3, 2000, 200),
        ('two_band_70000', 2, 50000, 20),
        ('three_band_0_0', 3, 0, 0),
    ]
    with open('split_words.txt', 'w') as f:
        f.write('# name mode fc subfc, then the 30 words of registers 0x32-0x4F (order 3)\n')
        for name, mode, fc, sub in cases:
            words = split_filter(0, 3, fc) + split_filter(1, 3, fc)
            words += split_filter(2, 3, sub) if mode == 3 else UNITY + UNITY
            f.write('%s %d %d %d\n%s\n' % (name, mode, fc, sub, ' '.join('%08X' % w for w in words)))


if __name__ == '__main__':
    main()
