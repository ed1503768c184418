#!/usr/bin/env bash
# Makes the spreadsheet fixtures that come from other programs: an xls workbook of a Perl writer, a
# workbook saved with a password to open, and one workbook as LibreOffice saves it in xls, ods and xlsx
# (the tests write their own small xls workbooks record by record, sheets/testing/biff_writer.h). The
# files are checked in; running this again needs Debian's libspreadsheet-writeexcel-perl (with
# libole-storage-lite-perl) and libreoffice-calc-nogui, which the build itself does not.
set -euo pipefail
cd "$(dirname "$0")"

perl -MSpreadsheet::WriteExcel -Mutf8 -e '
  my $book = Spreadsheet::WriteExcel->new("cells.xls") or die;
  my $date = $book->add_format(num_format => "yyyy-mm-dd");
  my $first = $book->add_worksheet("first");
  $first->write_number(0, 0, 13800138000);
  $first->write_string(0, 1, "13900139000");
  $first->write_string(1, 0, "王五");
  $first->write_number(1, 2, 2.5);
  $first->write_date_time(3, 1, "2024-03-15T", $date);
  my $second = $book->add_worksheet("second");
  $second->write_number(0, 0, 42);
  $book->close();
'

# The container a spreadsheet program writes for a workbook with a password to open: an OLE compound
# file holding the streams EncryptionInfo and EncryptedPackage (here filled with stand-in bytes; no
# Debian package encrypts a workbook, and the reader only needs to recognise the container).
perl -MOLE::Storage_Lite -e '
  sub utf16 { OLE::Storage_Lite::Asc2Ucs($_[0]) }
  my $info = pack("vvV", 4, 4, 0x40) . ("\x5A" x 200);
  my $package = pack("VV", 1000, 0) . join("", map { chr(($_ * 37 + 11) % 256) } 1 .. 1008);
  my @streams = (
    OLE::Storage_Lite::PPS::File->new(utf16("EncryptionInfo"), $info),
    OLE::Storage_Lite::PPS::File->new(utf16("EncryptedPackage"), $package),
  );
  my $root = OLE::Storage_Lite::PPS::Root->new(undef, undef, \@streams);
  $root->save("encrypted.xlsx") or die;
'

# One workbook as LibreOffice writes it in each format it saves: libreoffice.fods is written by hand (the
# cells spreadsheet readers have dropped: booleans, formula results of every kind, errors, a date, an
# elapsed time, escape-shaped text, a hidden sheet) and saved by LibreOffice 7.4 as xls (BIFF8), ods and
# xlsx. Its CSV export of each sheet is what the tests expect, booleans shown as TRUE and FALSE. Running
# this again needs Debian's libreoffice-calc-nogui, which the build does not.
for format in 'xls:MS Excel 97' ods 'xlsx:Calc MS Excel 2007 XML'; do
  soffice --headless --convert-to "$format" libreoffice.fods
done
