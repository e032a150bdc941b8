/* The player's built-in texts by 16-bit id: the groups of consecutive ids, the texts in the padded
   form (one word-aligned block, each text zero-filled to a whole word), the id lookup through a
   block index of 16 ids a row, and the id lookup by name through two sorted indexes. */
#include "sdk/win_lib/tfl/libcore/tfl-internal.h"


#include <stdlib.h>
#include <string.h>

typedef struct string_group
{
    uint16_t first;
    uint16_t end;
    uint16_t index;
} string_group;

static const string_group kGroups[] = {
    {256, 279, 0},
    {288, 293, 23},
    {320, 345, 28},
    {352, 377, 53},
    {384, 392, 78},
    {416, 430, 86},
    {448, 512, 100},
    {512, 676, 164},
    {736, 752, 328},
    {768, 942, 344},
    {1024, 1056, 518},
    {1056, 1086, 550},
    {1088, 1147, 580},
    {1152, 1280, 639},
    {1280, 1315, 767},
    {1472, 1501, 802},
    {1536, 1559, 831},
    {1568, 1573, 854},
    {1600, 1615, 859},
    {1632, 1668, 874},
    {1680, 1690, 910},
    {1696, 1710, 920},
    {1712, 1715, 934},
    {1728, 1738, 937},
    {1744, 1752, 947},
    {1776, 1786, 955},
    {1792, 2006, 965},
    {2048, 2116, 1179},
    {2176, 2193, 1247},
    {2304, 2436, 1264},
    {2560, 2620, 1396},
    {2688, 2748, 1456},
    {2816, 2990, 1516},
    {3072, 3075, 1690},
    {0, 0, 0},
};

#define TEXT_COUNT 1693
#define BLOB_SIZE 21944

/* Every text at a word boundary, zero-filled to its word end. */
static const union
{
    uint32_t align;
    char bytes[BLOB_SIZE];
} kBlob = {.bytes =
    "_x\0\0" "_y\0\0" "_xscale\0" "_yscale\0" "_currentframe\0\0\0" "_totalframes\0\0\0\0" "_alpha\0\0"
    "_visible\0\0\0\0" "_width\0\0" "_height\0" "_rotation\0\0\0" "_target\0" "_framesloaded\0\0\0"
    "_name\0\0\0" "_droptarget\0" "_url\0\0\0\0" "_highquality\0\0\0\0" "_focusrect\0\0" "_soundbuftime\0\0\0"
    "_quality\0\0\0\0" "_xmouse\0" "_ymouse\0" "_z\0\0" "this\0\0\0\0" "_root\0\0\0" "_parent\0" "_global\0"
    "arguments\0\0\0" "blendMode\0\0\0" "enabled\0" "hitArea\0" "_lockroot\0\0\0" "$version\0\0\0\0"
    "numChildren\0" "transform\0\0\0" "graphics\0\0\0\0" "loaderInfo\0\0" "mask\0\0\0\0" "upState\0"
    "overState\0\0\0" "downState\0\0\0" "hitTestState\0\0\0\0" "doubleClickEnabled\0\0" "cacheAsBitmap\0\0\0"
    "scrollRect\0\0" "opaqueBackground\0\0\0\0" "tabChildren\0" "tabEnabled\0\0" "tabIndex\0\0\0\0"
    "mouseEnabled\0\0\0\0" "mouseChildren\0\0\0" "buttonMode\0\0" "useHandCursor\0\0\0" "textWidth\0\0\0"
    "textHeight\0\0" "text\0\0\0\0" "autoSize\0\0\0\0" "textColor\0\0\0" "selectable\0\0" "multiline\0\0\0"
    "wordWrap\0\0\0\0" "border\0\0" "borderColor\0" "background\0\0" "backgroundColor\0" "embedFonts\0\0"
    "defaultTextFormat\0\0\0" "htmlText\0\0\0\0" "mouseWheelEnabled\0\0\0" "maxChars\0\0\0\0"
    "sharpness\0\0\0" "thickness\0\0\0" "antiAliasType\0\0\0" "gridFitType\0" "maxScrollH\0\0"
    "maxScrollV\0\0" "restrict\0\0\0\0" "numLines\0\0\0\0" "ra\0\0" "rb\0\0" "ga\0\0" "gb\0\0" "ba\0\0"
    "bb\0\0" "aa\0\0" "ab\0\0" "font\0\0\0\0" "size\0\0\0\0" "color\0\0\0" "bold\0\0\0\0" "italic\0\0"
    "underline\0\0\0" "url\0" "target\0\0" "align\0\0\0" "leftMargin\0\0" "rightMargin\0" "indent\0\0"
    "leading\0" "letterSpacing\0\0\0" "a\0\0\0" "b\0\0\0" "c\0\0\0" "d\0\0\0" "e\0\0\0" "f\0\0\0" "g\0\0\0"
    "h\0\0\0" "i\0\0\0" "j\0\0\0" "k\0\0\0" "l\0\0\0" "m\0\0\0" "n\0\0\0" "o\0\0\0" "p\0\0\0" "q\0\0\0"
    "r\0\0\0" "s\0\0\0" "t\0\0\0" "u\0\0\0" "v\0\0\0" "w\0\0\0" "x\0\0\0" "y\0\0\0" "z\0\0\0" "tx\0\0"
    "ty\0\0" "length\0\0" "ignoreWhite\0" "loaded\0\0" "childNodes\0\0" "firstChild\0\0" "nodeValue\0\0\0"
    "nextSibling\0" "nodeName\0\0\0\0" "nodeType\0\0\0\0" "attributes\0\0" "__count\0" "__type\0\0"
    "width\0\0\0" "height\0\0" "useCodepage\0" "duration\0\0\0\0" "position\0\0\0\0" "matrixType\0\0"
    "matrix\0\0" "prototype\0\0\0" "__proto__\0\0\0" "xMin\0\0\0\0" "xMax\0\0\0\0" "yMin\0\0\0\0"
    "yMax\0\0\0\0" "lastChild\0\0\0" "parentNode\0\0" "previousSibling\0" "callee\0\0" "caller\0\0"
    "colorTransform\0\0" "concatenatedColorTransform\0\0" "concatenatedMatrix\0\0" "pixelBounds\0"
    "matrix3D\0\0\0\0" "perspectiveProjection\0\0\0" "FSCommand:fullscreen\0\0\0\0" "FSCommand:showmenu\0\0"
    "FSCommand:allowscale\0\0\0\0" "FSCommand:quit\0\0" "NaN\0" "Infinity\0\0\0\0" "number\0\0" "boolean\0"
    "string\0\0" "object\0\0" "movieclip\0\0\0" "null\0\0\0\0" "undefined\0\0\0" "function\0\0\0\0"
    "normal\0\0" "layer\0\0\0" "darken\0\0" "multiply\0\0\0\0" "lighten\0" "screen\0\0" "overlay\0"
    "hardlight\0\0\0" "subtract\0\0\0\0" "difference\0\0" "invert\0\0" "alpha\0\0\0" "erase\0\0\0" "/\0\0\0"
    "..\0\0" "linear\0\0" "radial\0\0" "none\0\0\0\0" "square\0\0" "miter\0\0\0" "bevel\0\0\0" "left\0\0\0\0"
    "right\0\0\0" "center\0\0" "box\0" "reflect\0" "repeat\0\0" "RGB\0" "linearRGB\0\0\0" "justify\0"
    "shader\0\0" "vertical\0\0\0\0" "horizontal\0\0" "pad\0" "evenOdd\0" "nonZero\0" "negative\0\0\0\0"
    "positive\0\0\0\0" "xml\0" "B\0\0\0" "BL\0\0" "BR\0\0" "L\0\0\0" "R\0\0\0" "T\0\0\0" "TL\0\0" "TR\0\0"
    "exactFit\0\0\0\0" "noBorder\0\0\0\0" "noScale\0" "showAll\0" "easeInSine\0\0" "easeOutSine\0"
    "easeInOutSine\0\0\0" "easeOutInSine\0\0\0" "easeInQuad\0\0" "easeOutQuad\0" "easeInOutQuad\0\0\0"
    "easeOutInQuad\0\0\0" "easeInFlash\0" "easeOutFlash\0\0\0\0" "element\0" "dynamic\0" "binary\0\0"
    "variables\0\0\0" "LB\0\0" "RB\0\0" "LT\0\0" "RT\0\0" "\0\0\0\0" "arrow\0\0\0" "auto\0\0\0\0" "button\0\0"
    "hand\0\0\0\0" "ibeam\0\0\0" "advanced\0\0\0\0" "pixel\0\0\0" "subpixel\0\0\0\0" "full\0\0\0\0"
    "inner\0\0\0" "outer\0\0\0" "easeInBack\0\0" "easeOutBack\0" "easeInOutBack\0\0\0" "easeOutInBack\0\0\0"
    "registerClassConstructor\0\0\0\0" "setter\0\0" "getter\0\0" "???\0" "vud_dummy\0\0\0" "kind\0\0\0\0"
    "_kind\0\0\0" "org\0" "flashdevelop\0\0\0\0" "utils\0\0\0" "FlashConnect\0\0\0\0" "path\0\0\0\0" "if\0\0"
    "notif\0\0\0" "not\0" "A\0\0\0" "dmy0273\0" "C\0\0\0" "D\0\0\0" "dmy0276\0" "F\0\0\0" "G\0\0\0" "H\0\0\0"
    "I\0\0\0" "J\0\0\0" "K\0\0\0" "dmy027d\0" "M\0\0\0" "N\0\0\0" "O\0\0\0" "P\0\0\0" "Q\0\0\0" "dmy0283\0"
    "S\0\0\0" "dmy0285\0" "U\0\0\0" "V\0\0\0" "W\0\0\0" "X\0\0\0" "Y\0\0\0" "Z\0\0\0" "fullscreen\0\0"
    "showmenu\0\0\0\0" "allowscale\0\0" "quit\0\0\0\0" "true\0\0\0\0" "false\0\0\0" "clamp\0\0\0" "ignore\0\0"
    "wrap\0\0\0\0" "unknown\0" "bigEndian\0\0\0" "littleEndian\0\0\0\0" "fragment\0\0\0\0" "vertex\0\0"
    "bgra\0\0\0\0" "bgraPacked4444\0\0" "bgrPacked565\0\0\0\0" "compressed\0\0" "compressedAlpha\0"
    "bytes4\0\0" "float1\0\0" "float2\0\0" "float3\0\0" "float4\0\0" "_level0\0" "_level1\0" "_level2\0"
    "_level3\0" "_level4\0" "_level5\0" "_level6\0" "_level7\0" "_level8\0" "_level9\0" "_level10\0\0\0\0"
    "_level11\0\0\0\0" "_level12\0\0\0\0" "_level13\0\0\0\0" "_level14\0\0\0\0" "_level15\0\0\0\0"
    "System\0\0" "Stage\0\0\0" "Key\0" "Math\0\0\0\0" "flash\0\0\0" "MovieClip\0\0\0" "String\0\0"
    "TextField\0\0\0" "Color\0\0\0" "Date\0\0\0\0" "SharedObject\0\0\0\0" "Mouse\0\0\0" "Object\0\0"
    "Sound\0\0\0" "Number\0\0" "Array\0\0\0" "XML\0" "TextFormat\0\0" "display\0" "geom\0\0\0\0" "Matrix\0\0"
    "Point\0\0\0" "BitmapData\0\0" "data\0\0\0\0" "filters\0" "ColorMatrixFilter\0\0\0" "Function\0\0\0\0"
    "XMLNode\0" "tllib\0\0\0" "Transform\0\0\0" "ColorTransform\0\0" "Rectangle\0\0\0" "asdlib\0\0"
    "XMLController\0\0\0" "eManager\0\0\0\0" "Error\0\0\0" "MovieClipLoader\0" "UndefChecker\0\0\0\0" "int\0"
    "uint\0\0\0\0" "Vector\0\0" "Event\0\0\0" "MouseEvent\0\0" "Matrix3D\0\0\0\0" "Keyboard\0\0\0\0"
    "DisplayObject\0\0\0" "Dictionary\0\0" "BlendMode\0\0\0" "DisplayObjectContainer\0\0" "Class\0\0\0"
    "EventDispatcher\0" "PerspectiveProjection\0\0\0" "Vector3D\0\0\0\0" "tllib3\0\0" "SoundChannel\0\0\0\0"
    "Loader\0\0" "URLRequest\0\0" "Sprite\0\0" "KeyboardEvent\0\0\0" "Timer\0\0\0" "TimerEvent\0\0"
    "tsdlib3\0" "eManager3\0\0\0" "LoaderInfo\0\0" "ProgressEvent\0\0\0" "IOErrorEvent\0\0\0\0"
    "Graphics\0\0\0\0" "LineScaleMode\0\0\0" "CapsStyle\0\0\0" "JointStyle\0\0" "GradientType\0\0\0\0"
    "SpreadMethod\0\0\0\0" "InterpolationMethod\0" "GraphicsPathCommand\0" "GraphicsPathWinding\0"
    "TriangleCulling\0" "GraphicsBitmapFill\0\0" "GraphicsEndFill\0" "GraphicsGradientFill\0\0\0\0"
    "GraphicsPath\0\0\0\0" "GraphicsSolidFill\0\0\0" "GraphicsStroke\0\0" "GraphicsTrianglePath\0\0\0\0"
    "IGraphicsData\0\0\0" "external\0\0\0\0" "ExternalInterface\0\0\0" "Scene\0\0\0" "FrameLabel\0\0"
    "Shape\0\0\0" "SimpleButton\0\0\0\0" "Bitmap\0\0" "StageQuality\0\0\0\0" "InteractiveObject\0\0\0"
    "MotionBase\0\0" "KeyframeBase\0\0\0\0" "XMLList\0" "StageAlign\0\0" "StageScaleMode\0\0"
    "AnimatorBase\0\0\0\0" "Animator3D\0\0" "URLLoader\0\0\0" "Capabilities\0\0\0\0" "Riduzez\0"
    "Riduzez3\0\0\0\0" "SoundTransform\0\0" "Namespace\0\0\0" "RegExp\0\0" "tfllib\0\0" "tfllib3\0"
    "ByteArray\0\0\0" "TextFormatAlign\0" "TextFieldType\0\0\0" "TextFieldAutoSize\0\0\0"
    "SecurityErrorEvent\0\0" "ApplicationDomain\0\0\0" "TextEvent\0\0\0" "ErrorEvent\0\0"
    "LoaderContext\0\0\0" "QName\0\0\0" "IllegalOperationError\0\0\0" "URLLoaderDataFormat\0"
    "Security\0\0\0\0" "DropShadowFilter\0\0\0\0" "ReferenceError\0\0" "Proxy\0\0\0" "XMLSocket\0\0\0"
    "DataEvent\0\0\0" "Font\0\0\0\0" "IEventDispatcher\0\0\0\0" "LocalConnection\0" "ActionScriptVersion\0"
    "MouseCursor\0" "TypeError\0\0\0" "FocusEvent\0\0" "AntiAliasType\0\0\0" "GridFitType\0"
    "ArgumentError\0\0\0" "BitmapFilterType\0\0\0\0" "BevelFilter\0" "BitmapFilter\0\0\0\0"
    "BitmapFilterQuality\0" "XMLController3\0\0" "URLVariables\0\0\0\0" "URLRequestMethod\0\0\0\0"
    "vudlib\0\0" "BlurFilter\0\0" "Stage3D\0" "Context3D\0\0\0" "Multitouch\0\0" "Script\0\0"
    "AccessibilityProperties\0" "StaticText\0\0" "MorphShape\0\0" "BitmapDataChannel\0\0\0"
    "DisplacementMapFilter\0\0\0" "GlowFilter\0\0" "DisplacementMapFilterMode\0\0\0" "AnimatorFactoryBase\0"
    "Endian\0\0" "IOError\0" "EOFError\0\0\0\0" "Context3DTextureFormat\0\0" "Context3DProgramType\0\0\0\0"
    "TextureBase\0" "VertexBuffer3D\0\0" "IndexBuffer3D\0\0\0" "Program3D\0\0\0" "NativeMenuItem\0\0"
    "ContextMenuItem\0" "NativeMenu\0\0" "ContextMenu\0" "ContextMenuEvent\0\0\0\0"
    "Context3DVertexBufferFormat\0" "TouchEvent\0\0" "tfl_prop_init\0\0\0" "tfl_prop\0\0\0\0"
    "tfl_prop_dummy\0\0" "tfl_prop_destroy\0\0\0\0" "tfl_sync\0\0\0\0" "tfl_node_search\0"
    "tfl_node_value\0\0" "tfl_node_array_value\0\0\0\0" "tfl_complete\0\0\0\0" "tfl_sound_fade_in\0\0\0"
    "tfl_sound_fade_out\0\0" "tfl_make_gradient_data\0\0" "tfl_make_alpha_texture\0\0"
    "tfl_node_set_value\0\0" "tfl_node_date_value\0" "tfl_node_num_value\0\0"
    "tfl_node_array_num_value\0\0\0\0" "tfl_node_child\0\0" "tfl_node_parent\0" "tfl_node_next\0\0\0"
    "tfl_node_prev\0\0\0" "tfl_node_last\0\0\0" "tfl_node_first\0\0" "tfl_node_next_same_name\0"
    "tfl_node_prev_same_name\0" "tfl_node_name\0\0\0" "tfl_node_absolute_path\0\0" "tfl_node_has_parent\0"
    "tfl_node_has_child\0\0" "tfl_node_has_sibling\0\0\0\0" "tfl_node_has_attrib\0"
    "tfl_node_has_same_name_sibling\0\0" "updateAfterEvent\0\0\0\0" "parseInt\0\0\0\0" "parseFloat\0\0"
    "Boolean\0" "setInterval\0" "clearInterval\0\0\0" "escape\0\0" "ASSetPropFlags\0\0" "unescape\0\0\0\0"
    "isNaN\0\0\0" "isFinite\0\0\0\0" "trace\0\0\0" "addFrameScript\0\0" "getDefinitionByName\0"
    "getTimer\0\0\0\0" "setTimeout\0\0" "clearTimeout\0\0\0\0" "escapeMultiByte\0" "unescapeMultiByte\0\0\0"
    "getQualifiedClassName\0\0\0" "describeType\0\0\0\0" "decodeURI\0\0\0" "encodeURI\0\0\0"
    "decodeURIComponent\0\0" "encodeURIComponent\0\0" "registerClassAlias\0\0" "getClassByAlias\0"
    "getQualifiedSuperclassName\0\0" "isXMLName\0\0\0" "fscommand\0\0\0" "stop\0\0\0\0" "play\0\0\0\0"
    "gotoAndPlay\0" "gotoAndStop\0" "prevFrame\0\0\0" "nextFrame\0\0\0" "createEmptyMovieClip\0\0\0\0"
    "duplicateMovieClip\0\0" "attachMovie\0" "attachBitmap\0\0\0\0" "removeMovieClip\0" "unloadMovie\0"
    "loadMovie\0\0\0" "loadVariables\0\0\0" "startDrag\0\0\0" "stopDrag\0\0\0\0" "setMask\0" "hitTest\0"
    "lineStyle\0\0\0" "lineGradientStyle\0\0\0" "beginFill\0\0\0" "beginBitmapFill\0" "endFill\0" "moveTo\0\0"
    "lineTo\0\0" "curveTo\0" "clear\0\0\0" "getBytesLoaded\0\0" "getBytesTotal\0\0\0" "getDepth\0\0\0\0"
    "getNextHighestDepth\0" "swapDepths\0\0" "localToGlobal\0\0\0" "beginGradientFill\0\0\0"
    "getSWFVersion\0\0\0" "getRect\0" "getBounds\0\0\0" "getInstanceAtDepth\0\0" "getURL\0\0"
    "globalToLocal\0\0\0" "nextScene\0\0\0" "prevScene\0\0\0" "getChildByName\0\0" "getChildIndex\0\0\0"
    "addChild\0\0\0\0" "removeChildAt\0\0\0" "getChildAt\0\0" "setChildIndex\0\0\0" "lineBitmapStyle\0"
    "hitTestObject\0\0\0" "hitTestPoint\0\0\0\0" "addChildAt\0\0" "removeChild\0" "swapChildren\0\0\0\0"
    "swapChildrenAt\0\0" "getObjectsUnderPoint\0\0\0\0" "createTextField\0" "local3DToGlobal\0"
    "globalToLocal3D\0" "toString\0\0\0\0" "distance\0\0\0\0" "translate\0\0\0" "rotate\0\0" "scale\0\0\0"
    "clone\0\0\0" "transformPoint\0\0" "add\0" "cos\0" "sin\0" "sqrt\0\0\0\0" "atan2\0\0\0" "log\0" "abs\0"
    "floor\0\0\0" "ceil\0\0\0\0" "round\0\0\0" "pow\0" "max\0" "min\0" "random\0\0" "acos\0\0\0\0"
    "asin\0\0\0\0" "atan\0\0\0\0" "tan\0" "exp\0" "getRGB\0\0" "setRGB\0\0" "getTransform\0\0\0\0"
    "setTransform\0\0\0\0" "fromCharCode\0\0\0\0" "substr\0\0" "substring\0\0\0" "toUpperCase\0"
    "toLowerCase\0" "indexOf\0" "lastIndexOf\0" "charAt\0\0" "charCodeAt\0\0" "split\0\0\0" "concat\0\0"
    "getFullYear\0" "getUTCFullYear\0\0" "getMonth\0\0\0\0" "getUTCMonth\0" "getDate\0" "getUTCDate\0\0"
    "getDay\0\0" "getHours\0\0\0\0" "getUTCHours\0" "getMinutes\0\0" "getUTCMinutes\0\0\0" "getSeconds\0\0"
    "getUTCSeconds\0\0\0" "getTime\0" "getTimezoneOffset\0\0\0" "UTC\0" "createElement\0\0\0" "appendChild\0"
    "createTextNode\0\0" "parseXML\0\0\0\0" "load\0\0\0\0" "hasChildNodes\0\0\0" "cloneNode\0\0\0"
    "removeNode\0\0" "loadInAdvance\0\0\0" "createGradientBox\0\0\0" "loadBitmap\0\0" "hide\0\0\0\0"
    "show\0\0\0\0" "addListener\0" "removeListener\0\0" "isDown\0\0" "getCode\0" "getAscii\0\0\0\0"
    "attachSound\0" "start\0\0\0" "getVolume\0\0\0" "setVolume\0\0\0" "setPan\0\0" "loadSound\0\0\0"
    "setTextFormat\0\0\0" "getTextFormat\0\0\0" "push\0\0\0\0" "pop\0" "slice\0\0\0" "splice\0\0" "reverse\0"
    "sort\0\0\0\0" "flush\0\0\0" "getLocal\0\0\0\0" "shift\0\0\0" "unshift\0" "registerClass\0\0\0"
    "getUTCDay\0\0\0" "getMilliseconds\0" "getUTCMilliseconds\0\0" "addProperty\0" "hasOwnProperty\0\0"
    "isPropertyEnumerable\0\0\0\0" "isPrototypeOf\0\0\0" "unwatch\0" "valueOf\0" "watch\0\0\0" "apply\0\0\0"
    "call\0\0\0\0" "contains\0\0\0\0" "containsPoint\0\0\0" "containsRectangle\0\0\0" "equals\0\0" "inflate\0"
    "inflatePoint\0\0\0\0" "intersection\0\0\0\0" "intersects\0\0" "isEmpty\0" "offset\0\0" "offsetPoint\0"
    "setEmpty\0\0\0\0" "union\0\0\0" "interpolate\0" "join\0\0\0\0" "loadClip\0\0\0\0" "getProgress\0"
    "unloadClip\0\0" "polar\0\0\0" "sortOn\0\0" "containsRect\0\0\0\0" "getYear\0" "onKeyDown\0\0\0"
    "onKeyUp\0" "onMouseDown\0" "onMouseUp\0\0\0" "onMouseMove\0" "onLoad\0\0" "onEnterFrame\0\0\0\0"
    "onUnload\0\0\0\0" "onRollOver\0\0" "onRollOut\0\0\0" "onPress\0" "onRelease\0\0\0"
    "onReleaseOutside\0\0\0\0" "onData\0\0" "onSoundComplete\0" "onDragOver\0\0" "onDragOut\0\0\0"
    "onMouseWheel\0\0\0\0" "onLoadError\0" "onLoadComplete\0\0" "onLoadInit\0\0" "onLoadProgress\0\0"
    "onLoadStart\0" "onComplete\0\0" "onCompleteParams\0\0\0\0" "ononCompleteScope\0\0\0" "onStart\0"
    "onStartParams\0\0\0" "onStartScope\0\0\0\0" "onUpdate\0\0\0\0" "onUpdateParams\0\0" "onUpdateScope\0\0\0"
    "onKeyPress\0\0" "onInitialize\0\0\0\0" "onConstruct\0" "scaleX\0\0" "scaleY\0\0" "currentFrame\0\0\0\0"
    "totalFrames\0" "visible\0" "rotation\0\0\0\0" "framesLoaded\0\0\0\0" "dropTarget\0\0" "focusRect\0\0\0"
    "mouseX\0\0" "mouseY\0\0" "root\0\0\0\0" "parent\0\0" "stage\0\0\0" "currentLabel\0\0\0\0"
    "currentLabels\0\0\0" "currentFrameLabel\0\0\0" "currentScene\0\0\0\0" "scenes\0\0" "rotationX\0\0\0"
    "rotationY\0\0\0" "rotationZ\0\0\0" "quality\0" "skewX\0\0\0" "skewY\0\0\0" "rotationConcat\0\0"
    "useRotationConcat\0\0\0" "scaleZ\0\0" "isPlaying\0\0\0" "BACKSPACE\0\0\0" "CAPSLOCK\0\0\0\0" "CONTROL\0"
    "DELETEKEY\0\0\0" "DOWN\0\0\0\0" "END\0" "ENTER\0\0\0" "ESCAPE\0\0" "HOME\0\0\0\0" "INSERT\0\0"
    "LEFT\0\0\0\0" "PGDN\0\0\0\0" "PGUP\0\0\0\0" "RIGHT\0\0\0" "SHIFT\0\0\0" "SPACE\0\0\0" "TAB\0" "UP\0\0"
    "ARROW\0\0\0" "AUTO\0\0\0\0" "BUTTON\0\0" "HAND\0\0\0\0" "IBEAM\0\0\0" "CASEINSENSITIVE\0"
    "DESCENDING\0\0" "UNIQUESORT\0\0" "RETURNINDEXEDARRAY\0\0" "NUMERIC\0" "ADD\0" "ALPHA\0\0\0" "DARKEN\0\0"
    "DIFFERENCE\0\0" "ERASE\0\0\0" "HARDLIGHT\0\0\0" "INVERT\0\0" "LAYER\0\0\0" "LIGHTEN\0" "MULTIPLY\0\0\0\0"
    "NORMAL\0\0" "OVERLAY\0" "SCREEN\0\0" "SHADER\0\0" "SUBTRACT\0\0\0\0" "dmy0660\0" "NONE\0\0\0\0"
    "VERTICAL\0\0\0\0" "HORIZONTAL\0\0" "ROUND\0\0\0" "SQUARE\0\0" "BEVEL\0\0\0" "MITER\0\0\0" "LINEAR\0\0"
    "RADIAL\0\0" "PAD\0" "REFLECT\0" "REPEAT\0\0" "LINEAR_RGB\0\0" "NO_OP\0\0\0" "MOVE_TO\0" "LINE_TO\0"
    "CURVE_TO\0\0\0\0" "WIDE_MOVE_TO\0\0\0\0" "WIDE_LINE_TO\0\0\0\0" "EVEN_ODD\0\0\0\0" "NON_ZERO\0\0\0\0"
    "NEGATIVE\0\0\0\0" "POSITIVE\0\0\0\0" "FRAGMENT\0\0\0\0" "VERTEX\0\0" "BGRA\0\0\0\0" "BGRA_PACKED\0"
    "BGR_PACKED\0\0" "COMPRESSED\0\0" "COMPRESSED_ALPHA\0\0\0\0" "BYTES_4\0" "FLOAT_1\0" "FLOAT_2\0"
    "FLOAT_3\0" "FLOAT_4\0" "BOTTOM\0\0" "BOTTOM_LEFT\0" "BOTTOM_RIGHT\0\0\0\0" "TOP\0" "TOP_LEFT\0\0\0\0"
    "TOP_RIGHT\0\0\0" "EXACT_FIT\0\0\0" "NO_BORDER\0\0\0" "NO_SCALE\0\0\0\0" "SHOW_ALL\0\0\0\0" "CENTER\0\0"
    "JUSTIFY\0" "dmy06a2\0" "dmy06a3\0" "dmy06a4\0" "dmy06a5\0" "dmy06a6\0" "dmy06a7\0" "dmy06a8\0"
    "DYNAMIC\0" "INPUT\0\0\0" "ADVANCED\0\0\0\0" "PIXEL\0\0\0" "SUBPIXEL\0\0\0\0" "BINARY\0\0" "TEXT\0\0\0\0"
    "VARIABLES\0\0\0" "FULL\0\0\0\0" "INNER\0\0\0" "OUTER\0\0\0" "RED\0" "GREEN\0\0\0" "BLUE\0\0\0\0"
    "CLAMP\0\0\0" "COLOR\0\0\0" "IGNORE\0\0" "WRAP\0\0\0\0" "DELETE\0\0" "GET\0" "HEAD\0\0\0\0" "OPTIONS\0"
    "POST\0\0\0\0" "PUT\0" "BIG_ENDIAN\0\0" "LITTLE_ENDIAN\0\0\0" "NUMBER_0\0\0\0\0" "NUMBER_1\0\0\0\0"
    "NUMBER_2\0\0\0\0" "NUMBER_3\0\0\0\0" "NUMBER_4\0\0\0\0" "NUMBER_5\0\0\0\0" "NUMBER_6\0\0\0\0"
    "NUMBER_7\0\0\0\0" "NUMBER_8\0\0\0\0" "NUMBER_9\0\0\0\0" "redMultiplier\0\0\0" "greenMultiplier\0"
    "blueMultiplier\0\0" "alphaMultiplier\0" "redOffset\0\0\0" "greenOffset\0" "blueOffset\0\0"
    "alphaOffset\0" "rgb\0" "bottom\0\0" "bottomRight\0" "top\0" "topLeft\0" "LOW\0" "MEDIUM\0\0"
    "HIGH\0\0\0\0" "BEST\0\0\0\0" "name\0\0\0\0" "message\0" "bytesLoaded\0" "bytesTotal\0\0" "once\0\0\0\0"
    "MAX_VALUE\0\0\0" "MIN_VALUE\0\0\0" "NEGATIVE_INFINITY\0\0\0" "POSITIVE_INFINITY\0\0\0" "stageWidth\0\0"
    "stageHeight\0" "frame\0\0\0" "numFrames\0\0\0" "labels\0\0" "currentTarget\0\0\0" "void\0\0\0\0"
    "fixed\0\0\0" "rawData\0" "type\0\0\0\0" "focalLength\0" "fieldOfView\0" "projectionCenter\0\0\0\0"
    "E\0\0\0" "LN10\0\0\0\0" "LN2\0" "LOG10E\0\0" "LOG2E\0\0\0" "PI\0\0" "SQRT1_2\0" "SQRT2\0\0\0"
    "stageX\0\0" "stageY\0\0" "localX\0\0" "localY\0\0" "tintColor\0\0\0" "tintMultiplier\0\0"
    "brightness\0\0" "delay\0\0\0" "repeatCount\0" "currentCount\0\0\0\0" "running\0" "charCode\0\0\0\0"
    "keyCode\0" "altKey\0\0" "ctrlKey\0" "shiftKey\0\0\0\0" "useCodePage\0" "contentLoaderInfo\0\0\0"
    "loaderURL\0\0\0" "loader\0\0" "fullYear\0\0\0\0" "fullYearUTC\0" "month\0\0\0" "monthUTC\0\0\0\0"
    "date\0\0\0\0" "dateUTC\0" "day\0" "dayUTC\0\0" "hours\0\0\0" "hoursUTC\0\0\0\0" "minutes\0"
    "minutesUTC\0\0" "seconds\0" "secondsUTC\0\0" "milliseconds\0\0\0\0" "millisecondsUTC\0"
    "timezoneOffset\0\0" "time\0\0\0\0" "joints\0\0" "fill\0\0\0\0" "colors\0\0" "commands\0\0\0\0"
    "miterLimit\0\0" "alphas\0\0" "ratios\0\0" "bitmapData\0\0" "vertices\0\0\0\0" "uvtData\0" "indices\0"
    "parameters\0\0" "frameRate\0\0\0" "low\0" "medium\0\0" "high\0\0\0\0" "best\0\0\0\0" "index\0\0\0"
    "blank\0\0\0" "is3D\0\0\0\0" "scaleMode\0\0\0" "frameEvent\0\0" "motion\0\0" "transformationPoint\0"
    "transformationPointZ\0\0\0\0" "sceneName\0\0\0" "targetParent\0\0\0\0" "targetName\0\0"
    "initialPosition\0" "children\0\0\0\0" "child\0\0\0" "playerType\0\0" "os\0\0" "capabilities\0\0\0\0"
    "transition\0\0" "transitionParameters\0\0\0\0" "useFrames\0\0\0" "_color_redMultiplier\0\0\0\0"
    "_color_redOffset\0\0\0\0" "_color_greenMultiplier\0\0" "_color_greenOffset\0\0"
    "_color_blueMultiplier\0\0\0" "_color_blueOffset\0\0\0" "_color_alphaMultiplier\0\0"
    "_color_alphaOffset\0\0" "_color\0\0" "soundTransform\0\0" "volume\0\0" "uri\0" "prefix\0\0" "content\0"
    "contentType\0" "swfVersion\0\0" "input\0\0\0" "source\0\0" "lastIndex\0\0\0" "stageFocusRect\0\0"
    "currentDomain\0\0\0" "applicationDomain\0\0\0" "parentDomain\0\0\0\0" "dataFormat\0\0" "digest\0\0"
    "errorID\0" "available\0\0\0" "client\0\0" "actionScriptVersion\0" "ACTIONSCRIPT2\0\0\0"
    "ACTIONSCRIPT3\0\0\0" "delta\0\0\0" "cursor\0\0" "buttonDown\0\0" "motionArray\0" "spanStart\0\0\0"
    "spanEnd\0" "placeholderName\0" "instanceFactoryClass\0\0\0\0" "instance\0\0\0\0" "method\0\0"
    "requestHeaders\0\0" "info\0\0\0\0" "dotall\0\0" "extended\0\0\0\0" "global\0\0" "ignoreCase\0\0"
    "X_AXIS\0\0" "Y_AXIS\0\0" "Z_AXIS\0\0" "lengthSquared\0\0\0" "dps\0" "from0\0\0\0" "_text\0\0\0"
    "_text_sound\0" "blurX\0\0\0" "blurY\0\0\0" "step\0\0\0\0" "spc\0" "stage3Ds\0\0\0\0" "context3D\0\0\0"
    "version\0" "accessibilityProperties\0" "description\0" "adjustColorBrightness\0\0\0"
    "adjustColorContrast\0" "adjustColorSaturation\0\0\0" "adjustColorHue\0\0" "strength\0\0\0\0"
    "angle\0\0\0" "knockout\0\0\0\0" "hideObject\0\0" "manufacturer\0\0\0\0" "smoothing\0\0\0" "rect\0\0\0\0"
    "transparent\0" "mapBitmap\0\0\0" "mapPoint\0\0\0\0" "componentX\0\0" "componentY\0\0" "mode\0\0\0\0"
    "highlightColor\0\0" "highlightAlpha\0\0" "shadowColor\0" "shadowAlpha\0" "endian\0\0" "_scale\0\0"
    "transitionParams\0\0\0\0" "_text_color\0" "_text_color_r\0\0\0" "_text_color_g\0\0\0"
    "_text_color_b\0\0\0" "sound_play\0\0" "sound_stop\0\0" "sound_stop_all\0\0" "set_top_mc\0\0"
    "set_controlled_XML\0\0" "set_config_XML\0\0" "set_data_top\0\0\0\0" "attach_event\0\0\0\0"
    "detach_event\0\0\0\0" "set\0" "get\0" "ready\0\0\0" "tfl_available\0\0\0" "controller_available\0\0\0\0"
    "push_state\0\0" "pop_state\0\0\0" "tfl_verbose_action\0\0" "sound_fadeout\0\0\0"
    "sound_fadeout_all\0\0\0" "deepPlay\0\0\0\0" "deepStop\0\0\0\0" "deepGotoAndPlay\0" "deepGotoAndStop\0"
    "detach_event_all\0\0\0\0" "detach_event_id\0" "detach_event_obj\0\0\0\0" "get_version\0"
    "get_version_str\0" "addRizod\0\0\0\0" "addCaller\0\0\0" "registerSpecialProperty\0"
    "registerSpecialPropertySplitter\0" "registerTransition\0\0" "removeAllAweens\0" "removeAweens\0\0\0\0"
    "use_morvex_lib\0\0" "sound_volume\0\0\0\0" "sound_volume_all\0\0\0\0" "tfl_verbose_script\0\0"
    "tfl_node_check_value\0\0\0\0" "tfl_node_check\0\0" "get_version_full_str\0\0\0\0" "set_debug\0\0\0"
    "num2str_comma\0\0\0" "areacode2str\0\0\0\0" "num2str_period\0\0" "get_columns\0" "num2mc\0\0" "warning\0"
    "fatal\0\0\0" "vud_set_frame_control\0\0\0" "vud_set_rect_mask\0\0\0" "load_movie\0\0"
    "get_movie_clip\0\0" "vud_set_set_frame\0\0\0" "deep_goto_play_label\0\0\0\0"
    "deep_goto_stop_label\0\0\0\0" "goto_play_label\0" "goto_stop_label\0" "goto_play\0\0\0" "goto_stop\0\0\0"
    "set_text\0\0\0\0" "get_text_data\0\0\0" "attach_movie\0\0\0\0" "attach_bitmap\0\0\0"
    "create_movie_clip\0\0\0" "set_text_scroll\0" "set_stage\0\0\0" "flash.system\0\0\0\0"
    "flash.display\0\0\0" "flash.text\0\0" "fl.motion\0\0\0" "flash.net\0\0\0" "flash.ui\0\0\0\0"
    "flash.geom\0\0" "flash.filters\0\0\0" "flash.events\0\0\0\0" "flash.utils\0" "flash.media\0"
    "flash.external\0\0" "flash.errors\0\0\0\0" "flash.xml\0\0\0" "flash.display3D\0" "flash.accessibility\0"
    "flash.display3D.textures\0\0\0\0" "setDate\0" "setUTCDate\0\0" "setFullYear\0" "setUTCFullYear\0\0"
    "setHours\0\0\0\0" "setUTCHours\0" "setMilliseconds\0" "setUTCMilliseconds\0\0" "setMinutes\0\0"
    "setUTCMinutes\0\0\0" "setMonth\0\0\0\0" "setUTCMonth\0" "setSeconds\0\0" "setUTCSeconds\0\0\0"
    "setTime\0" "setYear\0" "addEventListener\0\0\0\0" "removeEventListener\0" "match\0\0\0" "replace\0"
    "search\0\0" "append\0\0" "appendRotation\0\0" "appendScale\0" "appendTranslation\0\0\0" "decompose\0\0\0"
    "deltaTransformVector\0\0\0\0" "identity\0\0\0\0" "interpolateTo\0\0\0" "pointAt\0" "prepend\0"
    "prependRotation\0" "prependScale\0\0\0\0" "prependTranslation\0\0" "recompose\0\0\0" "transformVector\0"
    "transformVectors\0\0\0\0" "transpose\0\0\0" "dispatchEvent\0\0\0" "toMatrix3D\0\0" "appendText\0\0"
    "getLineText\0" "replaceText\0" "propertyIsEnumerable\0\0\0\0" "setPropertyIsEnumerable\0"
    "drawCircle\0\0" "drawEllipse\0" "drawGraphicsData\0\0\0\0" "drawPath\0\0\0\0" "drawRect\0\0\0\0"
    "drawRoundRect\0\0\0" "drawTriangles\0\0\0" "copyFrom\0\0\0\0" "addCallback\0" "overrideTargetTransform\0"
    "addPropertyArray\0\0\0\0" "getCurrentKeyframe\0\0" "getMatrix3D\0" "getColorTransform\0\0\0"
    "getFilters\0\0" "getValue\0\0\0\0" "hasEventListener\0\0\0\0" "registerParentFrameHandler\0\0"
    "processCurrentFrame\0" "normalize\0\0\0" "elements\0\0\0\0" "toXMLString\0" "attribute\0\0\0"
    "localName\0\0\0" "nodeKind\0\0\0\0" "exec\0\0\0\0" "toLocaleString\0\0" "invalidate\0\0"
    "getDefinition\0\0\0" "hasDefinition\0\0\0" "descendants\0" "loadPolicyFile\0\0" "reset\0\0\0"
    "callProperty\0\0\0\0" "getProperty\0" "setProperty\0" "willTrigger\0" "send\0\0\0\0"
    "addTargetInfo\0\0\0" "drawRoundRectComplex\0\0\0\0" "forEach\0" "filter\0\0" "every\0\0\0" "some\0\0\0\0"
    "map\0" "test\0\0\0\0" "toDateString\0\0\0\0" "toLocaleDateString\0\0" "toLocaleTimeString\0\0"
    "toTimeString\0\0\0\0" "toUTCString\0" "parse\0\0\0" "project\0" "nearEquals\0\0" "scaleBy\0" "negate\0\0"
    "incrementBy\0" "decrementBy\0" "dotProduct\0\0" "crossProduct\0\0\0\0" "angleBetween\0\0\0\0"
    "decode\0\0" "copyColumnFrom\0\0" "copyColumnTo\0\0\0\0" "copyRawDataFrom\0" "copyRawDataTo\0\0\0"
    "copyRowFrom\0" "copyRowTo\0\0\0" "copyToMatrix3D\0\0" "requestContext3D\0\0\0\0" "initFilters\0"
    "addFilterPropertyArray\0\0" "setTo\0\0\0" "createBox\0\0\0" "deltaTransformPoint\0" "writeByte\0\0\0"
    "writeInt\0\0\0\0" "readByte\0\0\0\0" "writeBoolean\0\0\0\0" "writeDouble\0" "readBoolean\0"
    "readDouble\0\0" "writeUnsignedInt\0\0\0\0" "getVector\0\0\0" "setVector\0\0\0" "unload\0\0"
    "unloadAndStop\0\0\0" "CLICK\0\0\0" "ENTER_FRAME\0" "ADDED_TO_STAGE\0\0" "MOUSE_DOWN\0\0" "MOUSE_MOVE\0\0"
    "MOUSE_OUT\0\0\0" "MOUSE_OVER\0\0" "MOUSE_UP\0\0\0\0" "MOUSE_WHEEL\0" "ROLL_OUT\0\0\0\0" "ROLL_OVER\0\0\0"
    "KEY_DOWN\0\0\0\0" "KEY_UP\0\0" "TIMER\0\0\0" "COMPLETE\0\0\0\0" "SOUND_COMPLETE\0\0" "OPEN\0\0\0\0"
    "PROGRESS\0\0\0\0" "INIT\0\0\0\0" "IO_ERROR\0\0\0\0" "TIMER_COMPLETE\0\0" "REMOVED_FROM_STAGE\0\0"
    "REMOVED\0" "FRAME_CONSTRUCTED\0\0\0" "DOUBLE_CLICK\0\0\0\0" "RESIZE\0\0" "ADDED\0\0\0"
    "TAB_CHILDREN_CHANGE\0" "TAB_ENABLED_CHANGE\0\0" "TAB_INDEX_CHANGE\0\0\0\0" "EXIT_FRAME\0\0" "RENDER\0\0"
    "ACTIVATE\0\0\0\0" "DEACTIVATE\0\0" "SECURITY_ERROR\0\0" "ERROR\0\0\0" "CLOSE\0\0\0" "DATA\0\0\0\0"
    "CONNECT\0" "MOUSE_LEAVE\0" "FOCUS_IN\0\0\0\0" "FOCUS_OUT\0\0\0" "KEY_FOCUS_CHANGE\0\0\0\0"
    "MOUSE_FOCUS_CHANGE\0\0" "LINK\0\0\0\0" "TEXT_INPUT\0\0" "CHANGE\0\0" "SCROLL\0\0"
    "CONTEXT3D_CREATE\0\0\0\0" "MENU_ITEM_SELECT\0\0\0\0" "MENU_SELECT\0" "UNLOAD\0\0" "TOUCH_BEGIN\0"
    "TOUCH_END\0\0\0" "TOUCH_MOVE\0\0" "TOUCH_OUT\0\0\0" "TOUCH_OVER\0\0" "TOUCH_ROLL_OUT\0\0"
    "TOUCH_ROLL_OVER\0" "TOUCH_TAP\0\0\0" "click\0\0\0" "enterFrame\0\0" "addedToStage\0\0\0\0"
    "mouseDown\0\0\0" "mouseMove\0\0\0" "mouseOut\0\0\0\0" "mouseOver\0\0\0" "mouseUp\0" "mouseWheel\0\0"
    "rollOut\0" "rollOver\0\0\0\0" "keyDown\0" "keyUp\0\0\0" "timer\0\0\0" "complete\0\0\0\0"
    "soundComplete\0\0\0" "open\0\0\0\0" "progress\0\0\0\0" "init\0\0\0\0" "ioError\0" "timerComplete\0\0\0"
    "removedFromStage\0\0\0\0" "removed\0" "frameConstructed\0\0\0\0" "doubleClick\0" "resize\0\0"
    "added\0\0\0" "tabChildrenChange\0\0\0" "tabEnabledChange\0\0\0\0" "tabIndexChange\0\0" "exitFrame\0\0\0"
    "render\0\0" "activate\0\0\0\0" "deactivate\0\0" "securityError\0\0\0" "error\0\0\0" "close\0\0\0"
    "udf0aa5\0" "connect\0" "mouseLeave\0\0" "focusIn\0" "focusOut\0\0\0\0" "keyFocusChange\0\0"
    "mouseFocusChange\0\0\0\0" "link\0\0\0\0" "textInput\0\0\0" "change\0\0" "scroll\0\0" "context3DCreate\0"
    "menuItemSelect\0\0" "menuSelect\0\0" "udf0ab3\0" "touchBegin\0\0" "touchEnd\0\0\0\0" "touchMove\0\0\0"
    "touchOut\0\0\0\0" "touchOver\0\0\0" "touchRollOut\0\0\0\0" "touchRollOver\0\0\0" "touchTap\0\0\0\0"
    "flash.system.System\0" "flash.display.Stage\0" "udf0b02\0" "sme0b03\0" "udf0b04\0"
    "flash.display.MovieClip\0" "sme0b06\0" "flash.text.TextField\0\0\0\0" "fl.motion.Color\0" "sme0b09\0"
    "flash.net.SharedObject\0\0" "flash.ui.Mouse\0\0" "sme0b0c\0" "udf0b0d\0" "sme0b0e\0" "sme0b0f\0"
    "sme0b10\0" "flash.text.TextFormat\0\0\0" "udf0b12\0" "udf0b13\0" "flash.geom.Matrix\0\0\0"
    "flash.geom.Point\0\0\0\0" "flash.display.BitmapData\0\0\0\0" "udf0b17\0" "udf0b18\0"
    "flash.filters.ColorMatrixFilter\0" "sme0b1a\0" "flash.xml.XMLNode\0\0\0" "sme0b1c\0"
    "flash.geom.Transform\0\0\0\0" "flash.geom.ColorTransform\0\0\0" "flash.geom.Rectangle\0\0\0\0"
    "sme0b20\0" "sme0b21\0" "sme0b22\0" "sme0b23\0" "udf0b24\0" "sme0b25\0" "sme0b26\0" "sme0b27\0"
    "sme0b28\0" "flash.events.Event\0\0" "flash.events.MouseEvent\0" "flash.geom.Matrix3D\0"
    "flash.ui.Keyboard\0\0\0" "flash.display.DisplayObject\0" "flash.utils.Dictionary\0\0"
    "flash.display.BlendMode\0" "flash.display.DisplayObjectContainer\0\0\0\0" "sme0b31\0"
    "flash.events.EventDispatcher\0\0\0\0" "flash.geom.PerspectiveProjection\0\0\0\0" "flash.geom.Vector3D\0"
    "sme0b35\0" "flash.media.SoundChannel\0\0\0\0" "flash.display.Loader\0\0\0\0"
    "flash.net.URLRequest\0\0\0\0" "flash.display.Sprite\0\0\0\0" "flash.events.KeyboardEvent\0\0"
    "flash.utils.Timer\0\0\0" "flash.events.TimerEvent\0" "sme0b3d\0" "sme0b3e\0"
    "flash.display.LoaderInfo\0\0\0\0" "flash.events.ProgressEvent\0\0" "flash.events.IOErrorEvent\0\0\0"
    "flash.display.Graphics\0\0" "flash.display.LineScaleMode\0" "flash.display.CapsStyle\0"
    "flash.display.JointStyle\0\0\0\0" "flash.display.GradientType\0\0" "flash.display.SpreadMethod\0\0"
    "flash.display.InterpolationMethod\0\0\0" "flash.display.GraphicsPathCommand\0\0\0"
    "flash.display.GraphicsPathWinding\0\0\0" "flash.display.TriangleCulling\0\0\0"
    "flash.display.GraphicsBitmapFill\0\0\0\0" "flash.display.GraphicsEndFill\0\0\0"
    "flash.display.GraphicsGradientFill\0\0" "flash.display.GraphicsPath\0\0"
    "flash.display.GraphicsSolidFill\0" "flash.display.GraphicsStroke\0\0\0\0"
    "flash.display.GraphicsTrianglePath\0\0" "flash.display.IGraphicsData\0" "udf0b54\0"
    "flash.external.ExternalInterface\0\0\0\0" "flash.display.Scene\0" "flash.display.FrameLabel\0\0\0\0"
    "flash.display.Shape\0" "flash.display.SimpleButton\0\0" "flash.display.Bitmap\0\0\0\0"
    "flash.display.StageQuality\0\0" "flash.display.InteractiveObject\0" "fl.motion.MotionBase\0\0\0\0"
    "fl.motion.KeyframeBase\0\0" "sme0b5f\0" "flash.display.StageAlign\0\0\0\0"
    "flash.display.StageScaleMode\0\0\0\0" "fl.motion.AnimatorBase\0\0" "fl.motion.Animator3D\0\0\0\0"
    "flash.net.URLLoader\0" "flash.system.Capabilities\0\0\0" "sme0b66\0" "sme0b67\0"
    "flash.media.SoundTransform\0\0" "sme0b69\0" "sme0b6a\0" "sme0b6b\0" "sme0b6c\0"
    "flash.utils.ByteArray\0\0\0" "flash.text.TextFormatAlign\0\0" "flash.text.TextFieldType\0\0\0\0"
    "flash.text.TextFieldAutoSize\0\0\0\0" "flash.events.SecurityErrorEvent\0"
    "flash.system.ApplicationDomain\0\0" "flash.events.TextEvent\0\0" "flash.events.ErrorEvent\0"
    "flash.system.LoaderContext\0\0" "sme0b76\0" "flash.errors.IllegalOperationError\0\0"
    "flash.net.URLLoaderDataFormat\0\0\0" "flash.system.Security\0\0\0" "flash.filters.DropShadowFilter\0\0"
    "sme0b7b\0" "flash.utils.Proxy\0\0\0" "flash.net.XMLSocket\0" "flash.events.DataEvent\0\0"
    "flash.text.Font\0" "flash.events.IEventDispatcher\0\0\0" "flash.net.LocalConnection\0\0\0"
    "flash.display.ActionScriptVersion\0\0\0" "flash.ui.MouseCursor\0\0\0\0" "sme0b84\0"
    "flash.events.FocusEvent\0" "flash.text.AntiAliasType\0\0\0\0" "flash.text.GridFitType\0\0" "sme0b88\0"
    "flash.filters.BitmapFilterType\0\0" "flash.filters.BevelFilter\0\0\0" "flash.filters.BitmapFilter\0\0"
    "flash.filters.BitmapFilterQuality\0\0\0" "sme0b8d\0" "flash.net.URLVariables\0\0"
    "flash.net.URLRequestMethod\0\0" "sme0b90\0" "flash.filters.BlurFilter\0\0\0\0"
    "flash.display.Stage3D\0\0\0" "flash.display3D.Context3D\0\0\0" "flash.ui.Multitouch\0" "udf0b95\0"
    "flash.accessibility.AccessibilityProperties\0" "flash.text.StaticText\0\0\0"
    "flash.display.MorphShape\0\0\0\0" "flash.display.BitmapDataChannel\0"
    "flash.filters.DisplacementMapFilter\0" "flash.filters.GlowFilter\0\0\0\0"
    "flash.filters.DisplacementMapFilterMode\0" "fl.motion.AnimatorFactoryBase\0\0\0" "fl.utils.Endian\0"
    "fl.errors.IOError\0\0\0" "fl.errors.EOFError\0\0" "flash.display3D.Context3DTextureFormat\0\0"
    "flash.display3D.Context3DProgramType\0\0\0\0" "flash.display3D.textures.TextureBase\0\0\0\0"
    "flash.display3D.VertexBuffer3D\0\0" "flash.display3D.IndexBuffer3D\0\0\0"
    "flash.display3D.Program3D\0\0\0" "flash.display.NativeMenuItem\0\0\0\0"
    "flash.ui.ContextMenuItem\0\0\0\0" "flash.display.NativeMenu\0\0\0\0" "flash.ui.ContextMenu\0\0\0\0"
    "flash.events.ContextMenuEvent\0\0\0" "flash.display3D.Context3DVertexBufferFormat\0"
    "flash.events.TouchEvent\0" "NEARLY_ZERO\0" "EXACTLY_ZERO\0\0\0\0" "debug_mode\0\0"};

static const uint32_t kOffsets[TEXT_COUNT] = {
    0, 4, 8, 16, 24, 40, 56, 64, 76, 84, 92, 104, 112, 128, 136, 148,
    156, 172, 184, 200, 212, 220, 228, 232, 240, 248, 256, 264, 276, 288, 296, 304,
    316, 328, 340, 352, 364, 376, 384, 392, 404, 416, 432, 452, 468, 480, 500, 512,
    524, 536, 552, 568, 580, 596, 608, 620, 628, 640, 652, 664, 676, 688, 696, 708,
    720, 736, 748, 768, 780, 800, 812, 824, 836, 852, 864, 876, 888, 900, 912, 916,
    920, 924, 928, 932, 936, 940, 944, 952, 960, 968, 976, 984, 996, 1000, 1008, 1016,
    1028, 1040, 1048, 1056, 1072, 1076, 1080, 1084, 1088, 1092, 1096, 1100, 1104, 1108, 1112, 1116,
    1120, 1124, 1128, 1132, 1136, 1140, 1144, 1148, 1152, 1156, 1160, 1164, 1168, 1172, 1176, 1180,
    1184, 1192, 1204, 1212, 1224, 1236, 1248, 1260, 1272, 1284, 1296, 1304, 1312, 1320, 1328, 1340,
    1352, 1364, 1376, 1384, 1396, 1408, 1416, 1424, 1432, 1440, 1452, 1464, 1480, 1488, 1496, 1512,
    1540, 1560, 1572, 1584, 1608, 1632, 1652, 1676, 1692, 1696, 1708, 1716, 1724, 1732, 1740, 1752,
    1760, 1772, 1784, 1792, 1800, 1808, 1820, 1828, 1836, 1844, 1856, 1868, 1880, 1888, 1896, 1904,
    1908, 1912, 1920, 1928, 1936, 1944, 1952, 1960, 1968, 1976, 1984, 1988, 1996, 2004, 2008, 2020,
    2028, 2036, 2048, 2060, 2064, 2072, 2080, 2092, 2104, 2108, 2112, 2116, 2120, 2124, 2128, 2132,
    2136, 2140, 2152, 2164, 2172, 2180, 2192, 2204, 2220, 2236, 2248, 2260, 2276, 2292, 2304, 2320,
    2328, 2336, 2344, 2356, 2360, 2364, 2368, 2372, 2376, 2384, 2392, 2400, 2408, 2416, 2428, 2436,
    2448, 2456, 2464, 2472, 2484, 2496, 2512, 2528, 2556, 2564, 2572, 2576, 2588, 2596, 2604, 2608,
    2624, 2632, 2648, 2656, 2660, 2668, 2672, 2676, 2684, 2688, 2692, 2700, 2704, 2708, 2712, 2716,
    2720, 2724, 2732, 2736, 2740, 2744, 2748, 2752, 2760, 2764, 2772, 2776, 2780, 2784, 2788, 2792,
    2796, 2808, 2820, 2832, 2840, 2848, 2856, 2864, 2872, 2880, 2888, 2900, 2916, 2928, 2936, 2944,
    2960, 2976, 2988, 3004, 3012, 3020, 3028, 3036, 3044, 3052, 3060, 3068, 3076, 3084, 3092, 3100,
    3108, 3116, 3124, 3136, 3148, 3160, 3172, 3184, 3196, 3204, 3212, 3216, 3224, 3232, 3244, 3252,
    3264, 3272, 3280, 3296, 3304, 3312, 3320, 3328, 3336, 3340, 3352, 3360, 3368, 3376, 3384, 3396,
    3404, 3412, 3432, 3444, 3452, 3460, 3472, 3488, 3500, 3508, 3524, 3536, 3544, 3560, 3576, 3580,
    3588, 3596, 3604, 3616, 3628, 3640, 3656, 3668, 3680, 3704, 3712, 3728, 3752, 3764, 3772, 3788,
    3796, 3808, 3816, 3832, 3840, 3852, 3860, 3872, 3884, 3900, 3916, 3928, 3944, 3956, 3968, 3984,
    4000, 4020, 4040, 4060, 4076, 4096, 4112, 4136, 4152, 4172, 4188, 4212, 4228, 4240, 4260, 4268,
    4280, 4288, 4304, 4312, 4328, 4348, 4360, 4376, 4384, 4396, 4412, 4428, 4440, 4452, 4468, 4476,
    4488, 4504, 4516, 4524, 4532, 4540, 4552, 4568, 4584, 4604, 4624, 4644, 4656, 4668, 4684, 4692,
    4716, 4736, 4748, 4768, 4784, 4792, 4804, 4816, 4824, 4844, 4860, 4880, 4892, 4904, 4916, 4932,
    4944, 4960, 4980, 4992, 5008, 5028, 5044, 5060, 5080, 5088, 5100, 5108, 5120, 5132, 5140, 5164,
    5176, 5188, 5208, 5232, 5244, 5272, 5292, 5300, 5308, 5320, 5344, 5368, 5380, 5396, 5412, 5424,
    5440, 5456, 5468, 5480, 5500, 5528, 5540, 5556, 5568, 5584, 5604, 5616, 5632, 5648, 5672, 5688,
    5708, 5728, 5752, 5776, 5796, 5816, 5836, 5864, 5880, 5896, 5912, 5928, 5944, 5960, 5984, 6008,
    6024, 6048, 6068, 6088, 6112, 6132, 6164, 6184, 6196, 6208, 6216, 6228, 6244, 6252, 6268, 6280,
    6288, 6300, 6308, 6324, 6344, 6356, 6368, 6384, 6400, 6420, 6444, 6460, 6472, 6484, 6504, 6524,
    6544, 6560, 6588, 6600, 6612, 6620, 6628, 6640, 6652, 6664, 6676, 6700, 6720, 6732, 6748, 6764,
    6776, 6788, 6804, 6816, 6828, 6836, 6844, 6856, 6876, 6888, 6904, 6912, 6920, 6928, 6936, 6944,
    6960, 6976, 6988, 7008, 7020, 7036, 7056, 7072, 7080, 7092, 7112, 7120, 7136, 7148, 7160, 7176,
    7192, 7204, 7220, 7232, 7248, 7264, 7280, 7296, 7308, 7320, 7336, 7352, 7376, 7392, 7408, 7424,
    7436, 7448, 7460, 7468, 7476, 7484, 7500, 7504, 7508, 7512, 7520, 7528, 7532, 7536, 7544, 7552,
    7560, 7564, 7568, 7572, 7580, 7588, 7596, 7604, 7608, 7612, 7620, 7628, 7644, 7660, 7676, 7684,
    7696, 7708, 7720, 7728, 7740, 7748, 7760, 7768, 7776, 7788, 7804, 7816, 7828, 7836, 7848, 7856,
    7868, 7880, 7892, 7908, 7920, 7936, 7944, 7964, 7968, 7984, 7996, 8012, 8024, 8032, 8048, 8060,
    8072, 8088, 8108, 8120, 8128, 8136, 8148, 8164, 8172, 8180, 8192, 8204, 8212, 8224, 8236, 8244,
    8256, 8272, 8288, 8296, 8300, 8308, 8316, 8324, 8332, 8340, 8352, 8360, 8368, 8384, 8396, 8412,
    8432, 8444, 8460, 8484, 8500, 8508, 8516, 8524, 8532, 8540, 8552, 8568, 8588, 8596, 8604, 8620,
    8636, 8648, 8656, 8664, 8676, 8688, 8696, 8708, 8716, 8728, 8740, 8752, 8760, 8768, 8784, 8792,
    8804, 8812, 8824, 8836, 8848, 8856, 8872, 8884, 8896, 8908, 8916, 8928, 8948, 8956, 8972, 8984,
    8996, 9012, 9024, 9040, 9052, 9068, 9080, 9092, 9112, 9132, 9140, 9156, 9172, 9184, 9200, 9216,
    9228, 9244, 9256, 9264, 9272, 9288, 9300, 9308, 9320, 9336, 9348, 9360, 9368, 9376, 9384, 9392,
    9400, 9416, 9432, 9452, 9468, 9476, 9488, 9500, 9512, 9520, 9528, 9536, 9552, 9572, 9580, 9592,
    9604, 9616, 9624, 9636, 9644, 9648, 9656, 9664, 9672, 9680, 9688, 9696, 9704, 9712, 9720, 9728,
    9732, 9736, 9744, 9752, 9760, 9768, 9776, 9792, 9804, 9816, 9836, 9844, 9848, 9856, 9864, 9876,
    9884, 9896, 9904, 9912, 9920, 9932, 9940, 9948, 9956, 9964, 9976, 9984, 9992, 10004, 10016, 10024,
    10032, 10040, 10048, 10056, 10064, 10068, 10076, 10084, 10096, 10104, 10112, 10120, 10132, 10148, 10164, 10176,
    10188, 10200, 10212, 10224, 10232, 10240, 10252, 10264, 10276, 10296, 10304, 10312, 10320, 10328, 10336, 10344,
    10356, 10372, 10376, 10388, 10400, 10412, 10424, 10436, 10448, 10456, 10464, 10472, 10480, 10488, 10496, 10504,
    10512, 10520, 10528, 10536, 10548, 10556, 10568, 10576, 10584, 10596, 10604, 10612, 10620, 10624, 10632, 10640,
    10648, 10656, 10664, 10672, 10680, 10684, 10692, 10700, 10708, 10712, 10724, 10740, 10752, 10764, 10776, 10788,
    10800, 10812, 10824, 10836, 10848, 10860, 10876, 10892, 10908, 10924, 10936, 10948, 10960, 10972, 10976, 10984,
    10996, 11000, 11008, 11012, 11020, 11028, 11036, 11044, 11052, 11064, 11076, 11084, 11096, 11108, 11128, 11148,
    11160, 11172, 11180, 11192, 11200, 11216, 11224, 11232, 11240, 11248, 11260, 11272, 11292, 11296, 11304, 11308,
    11316, 11324, 11328, 11336, 11344, 11352, 11360, 11368, 11376, 11388, 11404, 11416, 11424, 11436, 11452, 11460,
    11472, 11480, 11488, 11496, 11508, 11520, 11540, 11552, 11560, 11572, 11584, 11592, 11604, 11612, 11620, 11624,
    11632, 11640, 11652, 11660, 11672, 11680, 11692, 11708, 11724, 11740, 11748, 11756, 11764, 11772, 11784, 11796,
    11804, 11812, 11824, 11836, 11844, 11852, 11864, 11876, 11880, 11888, 11896, 11904, 11912, 11920, 11928, 11940,
    11952, 11960, 11980, 12004, 12016, 12032, 12044, 12060, 12072, 12080, 12092, 12096, 12112, 12124, 12148, 12160,
    12184, 12204, 12228, 12248, 12272, 12292, 12316, 12336, 12344, 12360, 12368, 12372, 12380, 12388, 12400, 12412,
    12420, 12428, 12440, 12456, 12472, 12492, 12508, 12520, 12528, 12536, 12548, 12556, 12576, 12592, 12608, 12616,
    12624, 12636, 12648, 12660, 12668, 12684, 12708, 12720, 12728, 12744, 12752, 12760, 12772, 12780, 12792, 12800,
    12808, 12816, 12832, 12836, 12844, 12852, 12864, 12872, 12880, 12888, 12892, 12904, 12916, 12924, 12948, 12960,
    12984, 13004, 13028, 13044, 13056, 13064, 13076, 13088, 13104, 13116, 13124, 13136, 13148, 13160, 13172, 13184,
    13192, 13208, 13224, 13236, 13248, 13256, 13264, 13284, 13296, 13312, 13328, 13344, 13356, 13368, 13384, 13396,
    13416, 13432, 13448, 13464, 13480, 13484, 13488, 13496, 13512, 13536, 13548, 13560, 13580, 13596, 13616, 13628,
    13640, 13656, 13672, 13692, 13708, 13728, 13740, 13756, 13768, 13780, 13804, 13836, 13856, 13872, 13888, 13904,
    13920, 13940, 13960, 13984, 14000, 14024, 14036, 14052, 14068, 14084, 14096, 14104, 14112, 14120, 14144, 14164,
    14176, 14192, 14212, 14236, 14260, 14276, 14292, 14304, 14316, 14328, 14344, 14360, 14376, 14396, 14412, 14424,
    14440, 14456, 14468, 14480, 14492, 14504, 14516, 14532, 14548, 14560, 14572, 14588, 14604, 14616, 14632, 14652,
    14680, 14688, 14700, 14712, 14728, 14740, 14752, 14768, 14788, 14800, 14816, 14828, 14840, 14852, 14868, 14876,
    14884, 14904, 14924, 14932, 14940, 14948, 14956, 14972, 14984, 15004, 15016, 15040, 15052, 15068, 15076, 15084,
    15100, 15116, 15136, 15148, 15164, 15184, 15196, 15212, 15224, 15236, 15248, 15260, 15284, 15308, 15320, 15332,
    15352, 15364, 15376, 15392, 15408, 15420, 15432, 15456, 15476, 15496, 15508, 15528, 15540, 15552, 15572, 15600,
    15620, 15632, 15644, 15656, 15668, 15680, 15692, 15700, 15716, 15728, 15744, 15760, 15772, 15788, 15796, 15812,
    15824, 15836, 15848, 15856, 15872, 15896, 15904, 15912, 15920, 15928, 15932, 15940, 15956, 15976, 15996, 16012,
    16024, 16032, 16040, 16052, 16060, 16068, 16080, 16092, 16104, 16120, 16136, 16144, 16160, 16176, 16192, 16208,
    16220, 16232, 16248, 16268, 16280, 16304, 16312, 16324, 16344, 16356, 16368, 16380, 16396, 16408, 16420, 16432,
    16452, 16464, 16476, 16484, 16500, 16508, 16520, 16536, 16548, 16560, 16572, 16584, 16596, 16608, 16620, 16632,
    16644, 16652, 16660, 16672, 16688, 16696, 16708, 16716, 16728, 16744, 16764, 16772, 16792, 16808, 16816, 16824,
    16844, 16864, 16884, 16896, 16904, 16916, 16928, 16944, 16952, 16960, 16968, 16976, 16988, 17000, 17012, 17032,
    17052, 17060, 17072, 17080, 17088, 17108, 17128, 17140, 17148, 17160, 17172, 17184, 17196, 17208, 17224, 17240,
    17252, 17260, 17272, 17288, 17300, 17312, 17324, 17336, 17344, 17356, 17364, 17376, 17384, 17392, 17400, 17412,
    17428, 17436, 17448, 17456, 17464, 17480, 17500, 17508, 17528, 17540, 17548, 17556, 17576, 17596, 17612, 17624,
    17632, 17644, 17656, 17672, 17680, 17688, 17696, 17704, 17716, 17724, 17736, 17752, 17772, 17780, 17792, 17800,
    17808, 17824, 17840, 17852, 17860, 17872, 17884, 17896, 17908, 17920, 17936, 17952, 17964, 17984, 18004, 18012,
    18020, 18028, 18052, 18060, 18084, 18100, 18108, 18132, 18148, 18156, 18164, 18172, 18180, 18188, 18212, 18220,
    18228, 18248, 18268, 18296, 18304, 18312, 18344, 18352, 18372, 18380, 18404, 18432, 18456, 18464, 18472, 18480,
    18488, 18496, 18504, 18512, 18520, 18528, 18548, 18572, 18592, 18612, 18640, 18664, 18688, 18728, 18736, 18768,
    18804, 18824, 18832, 18860, 18884, 18908, 18932, 18960, 18980, 19004, 19012, 19020, 19048, 19076, 19104, 19128,
    19156, 19180, 19208, 19236, 19264, 19300, 19336, 19372, 19404, 19440, 19472, 19508, 19536, 19568, 19600, 19636,
    19664, 19672, 19708, 19728, 19756, 19776, 19804, 19828, 19856, 19888, 19912, 19936, 19944, 19972, 20004, 20028,
    20052, 20072, 20100, 20108, 20116, 20144, 20152, 20160, 20168, 20176, 20200, 20228, 20256, 20288, 20320, 20352,
    20376, 20400, 20428, 20436, 20472, 20504, 20528, 20560, 20568, 20588, 20608, 20632, 20648, 20680, 20708, 20744,
    20768, 20776, 20800, 20828, 20852, 20860, 20892, 20920, 20948, 20984, 20992, 21016, 21044, 21052, 21080, 21104,
    21132, 21152, 21160, 21204, 21228, 21256, 21288, 21324, 21352, 21392, 21424, 21440, 21460, 21480, 21520, 21560,
    21600, 21632, 21664, 21692, 21724, 21752, 21780, 21804, 21836, 21880, 21904, 21916, 21932,
};
#define FIRST_ID 256
#define BLOCK_ROWS 192
#define PROPERTY_COUNT 23

typedef struct block_row
{
    uint16_t first;
    uint16_t end;
    uint16_t index;
} block_row;

static block_row g_blocks[BLOCK_ROWS];
static uint16_t g_ids[TEXT_COUNT];
static uint16_t g_property_index[PROPERTY_COUNT];
static uint16_t g_main_index[TEXT_COUNT - PROPERTY_COUNT];
static const char* g_default_text;
static const char* g_unknown_text;
static const char* g_root_text;
static const char* g_parent_text;
static int32_t g_rows[5]; /* event, global function, class, package, constant groups */

static const char* text_at(uint32_t index)
{
    return kBlob.bytes + kOffsets[index];
}

/* Unsigned byte order, which is the order of the padded texts compared a big-endian word at a time. */
static int compare_index(const void* a, const void* b)
{
    return strcmp(text_at(*(const uint16_t*)a), text_at(*(const uint16_t*)b));
}

static const char* lookup(uint16_t id, int report)
{
    uint32_t row = (uint32_t)(id - FIRST_ID) >> 4;
    if (row < BLOCK_ROWS && id < g_blocks[row].end)
        return text_at(g_blocks[row].index + (uint32_t)(id - g_blocks[row].first));
    if (report)
        tfl_report_fatal("tfl-string-def", "const string %#x is not entry.", (unsigned)id);
    return NULL;
}

static const char* cached(uint16_t id)
{
    const char* text = lookup(id, 0);
    if (text == NULL)
    {
        tfl_log_info("tfl-string-def", "const string %#x is not entry.", (unsigned)id);
        return g_default_text;
    }
    return text;
}

void tfl_string_def_init(void)
{
    memset(g_blocks, 0, sizeof g_blocks);
    for (const string_group* g = kGroups; g->first != 0; ++g)
    {
        for (uint32_t block = g->first; block < g->end; block += 16)
        {
            block_row* row = &g_blocks[(block - FIRST_ID) >> 4];
            row->first = (uint16_t)block;
            row->end = (uint16_t)(g->end < block + 16 ? g->end : block + 16);
            row->index = (uint16_t)(g->index + (block - g->first));
        }
        for (uint32_t id = g->first; id < g->end; ++id)
            g_ids[g->index + id - g->first] = (uint16_t)id;
    }
    g_default_text = lookup(661, 0);
    g_parent_text = cached(290);
    g_root_text = cached(289);
    g_unknown_text = cached(614);
    static const uint16_t kRowFirsts[5] = {1280, 1056, 768, 2176, 1600};
    for (int i = 0; i < 5; ++i)
    {
        g_rows[i] = -1;
        for (int32_t r = 0; kGroups[r].first != 0; ++r)
            if (kGroups[r].first == kRowFirsts[i])
                g_rows[i] = r;
    }
    uint32_t main_count = 0;
    for (uint32_t i = 0; i < TEXT_COUNT; ++i)
    {
        tfl_str32_get_from_str(text_at(i));
        if (g_ids[i] < FIRST_ID + PROPERTY_COUNT)
            g_property_index[g_ids[i] - FIRST_ID] = (uint16_t)i;
        else
            g_main_index[main_count++] = (uint16_t)i;
    }
    qsort(g_property_index, PROPERTY_COUNT, sizeof g_property_index[0], compare_index);
    qsort(g_main_index, main_count, sizeof g_main_index[0], compare_index);
}

const char* tfl_string_def_get(uint16_t id)
{
    if (id < FIRST_ID)
        return g_default_text;
    const char* text = lookup(id, 1);
    return text != NULL ? text : g_default_text;
}

const char* tfl_string_def_unknown_text(void)
{
    return g_unknown_text;
}

const char* tfl_string_def_root_text(void)
{
    return g_root_text;
}

const char* tfl_string_def_parent_text(void)
{
    return g_parent_text;
}

static int in_group(uint32_t id, int32_t row)
{
    return row >= 0 && id >= kGroups[row].first && id < kGroups[row].end;
}

int tfl_string_def_is_event_name(uint32_t id)
{
    return in_group(id & 0xFFFFu, g_rows[0]);
}

int tfl_string_def_is_global_function(uint32_t id)
{
    return in_group(id & 0xFFFFu, g_rows[1]);
}

int tfl_string_def_is_class_name(uint32_t id)
{
    return in_group(id & 0xFFFFu, g_rows[2]);
}

/* Binary search with power-of-two steps from the middle of the next power of two. */
static uint16_t search(const uint16_t* index, int32_t count, int32_t position, int32_t step, const char* name)
{
    for (;;)
    {
        int order = -1;
        if (position >= 0 && position < count)
        {
            order = strcmp(name, text_at(index[position]));
            if (order == 0)
                return g_ids[index[position]];
        }
        if (step == 0)
            return 0;
        position += order > 0 ? step : -step;
        step >>= 1;
    }
}

uint16_t tfl_const_string_id(const char* name)
{
    if (name == NULL)
        return 0;
    size_t length = strlen(name);
    if (name[0] == '_' && length <= 15)
    {
        char folded[16] = {0};
        for (size_t i = 0; i < length; ++i)
            folded[i] = (name[i] >= 'A' && name[i] <= 'Z') ? (char)(name[i] + 32) : name[i];
        uint16_t id = search(g_property_index, PROPERTY_COUNT, 15, 8, folded);
        if (id != 0)
            return id;
    }
    return search(g_main_index, TEXT_COUNT - PROPERTY_COUNT, 1023, 512, name);
}

int tfl_string_def_is_library_name(const char* name, uint16_t id, int32_t kind)
{
    if (id == 0)
        id = tfl_const_string_id(name);
    if (!tfl_string_def_is_class_name(id))
        return 0;
    static const uint16_t kAs2[] = {796, 800, 801, 802, 805, 870, 875, 912};
    static const uint16_t kAs3[] = {821, 829, 830, 871, 876, 909};
    if (kind == 0 || kind == 2)
        for (size_t i = 0; i < sizeof kAs2 / sizeof kAs2[0]; ++i)
            if (kAs2[i] == id)
                return 1;
    if (kind == 0 || kind == 3)
        for (size_t i = 0; i < sizeof kAs3 / sizeof kAs3[0]; ++i)
            if (kAs3[i] == id)
                return 1;
    return 0;
}
