#!/usr/bin/env python3
# Reads an Excel 2003 XML workbook with Python's own XML parser and prints its
# sheets and rows, fields separated by 0x1F: "sheet<name>", then one
# "row<cell>..." line per row. Only text cells are allowed.
import sys
import xml.etree.ElementTree as ET

SS = '{urn:schemas-microsoft-com:office:spreadsheet}'

sys.stdout.reconfigure(encoding='utf-8')
root = ET.parse(sys.argv[1]).getroot()
if root.tag != SS + 'Workbook':
    sys.exit('not a workbook: ' + root.tag)
if root.find(SS + 'Styles') is not None:
    sys.exit('the workbook has styles')
for sheet in root.findall(SS + 'Worksheet'):
    print('sheet\x1f' + sheet.get(SS + 'Name'))
    table = sheet.find(SS + 'Table')
    for row in table.findall(SS + 'Row'):
        cells = []
        for cell in row.findall(SS + 'Cell'):
            data = cell.find(SS + 'Data')
            if data is None or data.get(SS + 'Type') != 'String':
                sys.exit('a cell that is not text')
            cells.append(data.text or '')
        print('\x1f'.join(['row'] + cells))
