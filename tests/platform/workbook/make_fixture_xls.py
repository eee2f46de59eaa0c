#!/usr/bin/python3
# Writes fixture.xls beside this script: an Excel 97 workbook made by another program (xlwt,
# Debian package python3-xlwt), read by the workbook reader tests. Run it again only to
# change the fixture; the tests read the committed file.
import datetime
import os
import struct

import xlwt

here = os.path.dirname(os.path.abspath(__file__))
wb = xlwt.Workbook(encoding='utf-8')
s = wb.add_sheet('입찰내역')
s.write(0, 0, '공종코드')
s.write(0, 1, 1234.5)          # NUMBER
s.write(0, 2, 7)               # RK, integer
s.write(0, 3, 0.25)            # RK, x100
s.write(1, 0, '철근콘크리트 구조물 Ø 25mm, "따옴표"')
s.write(1, 1, True)            # BOOLERR
s.write(1, 2, xlwt.Formula('B1*2'))  # FORMULA; its stored result is set below
s.write(1, 3, datetime.date(2024, 3, 1), xlwt.easyxf(num_format_str='YYYY-MM-DD'))
s.write(3, 5, -1234567.891)
s.write(2, 0, '')              # an empty text is no value
o = wb.add_sheet('Second')
o.write(0, 0, 'not the first sheet')
path = os.path.join(here, 'fixture.xls')
wb.save(path)

# xlwt stores no formula result; store 2469 as Excel would have.
data = bytearray(open(path, 'rb').read())
at = 0
while True:
    at = data.find(b'\x06\x00', at)
    assert at >= 0, 'formula record not found'
    length, row, col = struct.unpack_from('<HHH', data, at + 2)
    if row == 1 and col == 2 and 20 <= length < 100:
        struct.pack_into('<d', data, at + 10, 2469.0)
        break
    at += 1
open(path, 'wb').write(bytes(data))
