+ The Dravon Tavik-B engraver, flat jobs. The job is G-code in millimetres
+ (G0 and G1 moves only: arcs are written as chains of short lines) and is
+ sent as one raw print job to the printer queue whose driver is the
+ machine's "PrinterDriverName". An engraver that expects another job
+ language needs only this file changed.

POST_NAME = "Tavik-B, G-code (mm)"
FILE_EXTENSION = "nc"
UNITS = MM
PRINT_DIRECT = YES

VAR SPINDLE_SPEED = [S|A| S|1.0]
VAR FEED_RATE = [F|A| F|1.0]
VAR TOOL_NUMBER = [T|A| T|1.0]
VAR X_POSITION = [X|C| X|1.3]
VAR Y_POSITION = [Y|C| Y|1.3]
VAR Z_POSITION = [Z|C| Z|1.3]
VAR X_HOME_POSITION = [XH|A| X|1.3]
VAR Y_HOME_POSITION = [YH|A| Y|1.3]
VAR Z_HOME_POSITION = [ZH|A| Z|1.3]

begin HEADER
"%"
"G90 G21 G17"
"G0[ZH]"
"G0[XH][YH]"
"M6[T]"
"M3[S]"

begin TOOLCHANGE
"M5"
"G0[ZH]"
"M6[T]"
"M3[S]"

begin INITIAL_RAPID_MOVE
"G0[X][Y][Z]"

begin RAPID_MOVE
"G0[X][Y][Z]"

begin RETRACT_MOVE
"G0[X][Y][Z]"

begin PLUNGE_MOVE
"G1[X][Y][Z][F]"

begin FIRST_FEED_MOVE
"G1[X][Y][Z][F]"

begin FEED_MOVE
"G1[X][Y][Z]"

begin FOOTER
"G0[ZH]"
"G0[XH][YH]"
"M5"
"M30"
"%"
