+ Plain G-code for controllers that work in inches; arcs are written as
+ G2/G3 with I and J measured from the arc's start.
+ Positions are written only when they change; the feed rate on the first
+ cutting move after any other kind of move and on every plunge.

POST_NAME = "G-code con arcos (pulgadas)"
FILE_EXTENSION = "nc"
UNITS = INCHES

VAR SPINDLE_SPEED = [S|A| S|1.0]
VAR FEED_RATE = [F|A| F|1.1]
VAR TOOL_NUMBER = [T|A| T|1.0]
VAR X_POSITION = [X|C| X|1.4]
VAR Y_POSITION = [Y|C| Y|1.4]
VAR Z_POSITION = [Z|C| Z|1.4]
VAR X_HOME_POSITION = [XH|A| X|1.4]
VAR Y_HOME_POSITION = [YH|A| Y|1.4]
VAR Z_HOME_POSITION = [ZH|A| Z|1.4]
VAR ARC_CENTRE_I_INC_POSITION = [I|A| I|1.4]
VAR ARC_CENTRE_J_INC_POSITION = [J|A| J|1.4]

begin HEADER
"%"
"G90 G20 G17"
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

begin FIRST_CW_ARC_MOVE
"G2[X][Y][Z][I][J][F]"

begin CW_ARC_MOVE
"G2[X][Y][Z][I][J]"

begin FIRST_CCW_ARC_MOVE
"G3[X][Y][Z][I][J][F]"

begin CCW_ARC_MOVE
"G3[X][Y][Z][I][J]"

begin FOOTER
"G0[ZH]"
"G0[XH][YH]"
"M5"
"M30"
"%"
