// The movie writer encodes through FFmpeg: allowed in the writers' library.
#include <libavformat/avformat.h>
