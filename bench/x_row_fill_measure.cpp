// What putting the enlarged picture into an X window costs the client and the X server a frame,
// two ways: the whole picture written into a shared-memory image and put at once (as the
// window's pixels go today), against each distinct row written once and the rows that repeat
// one source row filled by the server from a one-row shared-memory pixmap used as a tile (the
// rows that mix two source rows still put one by one). The pixels are stand-ins (a ramp moved
// every frame), the rows' pattern that of the picture at that size: 200 source rows, an output
// row mixing two where a source edge falls inside it.
//
// usage: voxflight_x_row_fill WIDTH HEIGHT whole|tiles XSERVER_PID [FRAMES]
// Needs a display with the MIT-SHM extension and shared pixmaps (DISPLAY); prints this
// process's and the server's processor time a frame, at 70 frames a second.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <emmintrin.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kSourceRows = 200;

double Clock(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// User plus system time of another process, from /proc.
double ProcessSeconds(long pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int i = 1; fields >> field && i <= 13; ++i) {
    if (i >= 12) ticks += std::stod(field);
  }
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A row into the shared image past the cache, as the window stores its rows.
void StoreRow(char* out, const std::vector<uint32_t>& row) {
  for (size_t x = 0; x + 4 <= row.size(); x += 4) {
    _mm_stream_si128(reinterpret_cast<__m128i*>(out) + x / 4, _mm_loadu_si128(reinterpret_cast<const __m128i*>(&row[x])));
  }
}

struct OutputRow {
  int source;
  bool mixed;  // a source edge falls inside it
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s WIDTH HEIGHT whole|tiles XSERVER_PID [FRAMES]\n", argv[0]);
    return 2;
  }
  const int width = std::atoi(argv[1]) / 4 * 4;
  const int height = std::atoi(argv[2]);
  const bool tiles = std::string(argv[3]) == "tiles";
  const long server_pid = std::atol(argv[4]);
  const int frames = argc > 5 ? std::atoi(argv[5]) : 350;
  if (width <= 0 || height < kSourceRows || frames <= 0) return 2;
  Display* display = XOpenDisplay(nullptr);
  int major = 0;
  int minor = 0;
  Bool pixmaps = False;
  if (display == nullptr || !XShmQueryVersion(display, &major, &minor, &pixmaps) || (tiles && !pixmaps)) {
    std::fprintf(stderr, "no display with shared-memory images%s\n", tiles ? " and pixmaps" : "");
    return 1;
  }
  const int screen = DefaultScreen(display);
  const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(width),
                                            static_cast<unsigned>(height), 0, 0, 0);
  XMapWindow(display, window);
  XSync(display, False);
  usleep(200000);
  GC gc = XCreateGC(display, window, 0, nullptr);

  std::vector<OutputRow> rows;
  for (int y = 0; y < height; ++y) {
    const int first = y * kSourceRows / height;
    rows.push_back({first, ((y + 1) * kSourceRows - 1) / height != first});
  }
  // The shared image: every output row (whole), or the source rows then the mixed rows (tiles).
  const int image_rows = tiles ? 2 * kSourceRows : height;
  XShmSegmentInfo segment{};
  XImage* image = XShmCreateImage(display, DefaultVisual(display, screen), static_cast<unsigned>(DefaultDepth(display, screen)),
                                  ZPixmap, nullptr, &segment, static_cast<unsigned>(width), static_cast<unsigned>(image_rows));
  const size_t pitch = static_cast<size_t>(image->bytes_per_line);
  segment.shmid = shmget(IPC_PRIVATE, pitch * static_cast<size_t>(image_rows), IPC_CREAT | 0600);
  segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
  segment.readOnly = False;
  XShmAttach(display, &segment);
  XSync(display, False);
  shmctl(segment.shmid, IPC_RMID, nullptr);
  std::vector<Pixmap> source_tiles;
  if (tiles) {
    for (int s = 0; s < kSourceRows; ++s) {
      source_tiles.push_back(XShmCreatePixmap(display, window, segment.shmaddr + static_cast<size_t>(s) * pitch, &segment,
                                              static_cast<unsigned>(width), 1,
                                              static_cast<unsigned>(DefaultDepth(display, screen))));
    }
  }

  std::vector<uint32_t> row(static_cast<size_t>(width));
  const double cpu_start = Clock(CLOCK_THREAD_CPUTIME_ID);
  const double wall_start = Clock(CLOCK_MONOTONIC);
  const double server_start = ProcessSeconds(server_pid);
  for (int frame = 0; frame < frames; ++frame) {
    for (size_t x = 0; x < row.size(); ++x) row[x] = 0x010101u * static_cast<uint32_t>((x + static_cast<size_t>(frame)) & 255u);
    if (!tiles) {
      for (int y = 0; y < height; ++y) StoreRow(image->data + static_cast<size_t>(y) * pitch, row);
      XShmPutImage(display, window, gc, image, 0, 0, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), False);
    } else {
      for (int s = 0; s < kSourceRows; ++s) StoreRow(image->data + static_cast<size_t>(s) * pitch, row);
      int mixed = 0;
      for (size_t y = 0; y < rows.size();) {
        if (rows[y].mixed) {
          StoreRow(image->data + static_cast<size_t>(kSourceRows + mixed) * pitch, row);
          XSetFillStyle(display, gc, FillSolid);
          XShmPutImage(display, window, gc, image, 0, kSourceRows + mixed, 0, static_cast<int>(y), static_cast<unsigned>(width), 1,
                       False);
          ++mixed;
          ++y;
          continue;
        }
        size_t end = y;
        while (end < rows.size() && !rows[end].mixed && rows[end].source == rows[y].source) ++end;
        XSetFillStyle(display, gc, FillTiled);
        XSetTile(display, gc, source_tiles[static_cast<size_t>(rows[y].source)]);
        XSetTSOrigin(display, gc, 0, static_cast<int>(y));
        XFillRectangle(display, window, gc, 0, static_cast<int>(y), static_cast<unsigned>(width), static_cast<unsigned>(end - y));
        y = end;
      }
    }
    _mm_sfence();
    XSync(display, False);  // as the window's present waits for the server
    const double left = wall_start + (frame + 1) / 70.0 - Clock(CLOCK_MONOTONIC);
    if (left > 0) usleep(static_cast<useconds_t>(left * 1e6));
  }
  const double cpu = Clock(CLOCK_THREAD_CPUTIME_ID) - cpu_start;
  const double wall = Clock(CLOCK_MONOTONIC) - wall_start;
  const double server = ProcessSeconds(server_pid) - server_start;
  std::printf("%dx%d %s: client %.2f%% of a core (%.3f ms a frame), X server %.2f%% (%.3f ms a frame)\n", width, height,
              tiles ? "tiles" : "whole", 100 * cpu / wall, 1000 * cpu / frames, 100 * server / wall, 1000 * server / frames);
  XShmDetach(display, &segment);
  XCloseDisplay(display);
  shmdt(segment.shmaddr);
  return 0;
}
