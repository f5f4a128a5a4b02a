"""Reads an INI file with Python's configparser, as an outside reader of the same
form, and prints every section, key and value as one line separated by 0x1F."""
import configparser
import sys


def main(path):
    parser = configparser.RawConfigParser(strict=False, delimiters=('=',), interpolation=None)
    parser.optionxform = str
    with open(path, encoding='utf-8', newline='') as handle:
        parser.read_file(handle)
    out = sys.stdout.buffer
    for section in parser.sections():
        for key, value in parser.items(section):
            out.write('\x1f'.join((section, key, value)).encode('utf-8') + b'\n')


if __name__ == '__main__':
    main(sys.argv[1])
