// A SANE backend for the tests, loaded by SANE's dll backend as "plfake". It offers the
// devices listed in the control file plfake.conf of SANE_CONFIG_DIR, which the tests write
// and rewrite while they run; it is read again at every listing, open and page start.
//
// One device per line:
//   device NAME [vendor=V] [model=M] [type=T] [sources=A|B] [pages=N] [jam-after=N]
//               [jam-on-read] [paper=0|1] [button=0|1] [status=TEXT] [hang-open]
//               [read-delay=MS] [close-delay=MS] [area=WxH] [depth=8|16] [list-delay=MS]
//               [pages-from=DIR] [pace-ms=N]
// Underscores in values stand for spaces (but in `pages-from`). `pages` is the number of sheets in
// the feeder for each run (both sides of a sheet with a duplex source); `jam-after` jams the feeder
// after that many pages, as the next page starts or, with `jam-on-read`, once it has
// started and is read; `paper` and `button` are what the paper sensor and the scan
// button read now, `status` what a read-only status option reads; `hang-open` makes
// opening never return; `read-delay` slows every read and `close-delay` the closing by
// that many milliseconds; `area` is the scan area set when the device opens, in whole
// millimetres (100x100 by default); `depth` the bits of each sample it delivers (8 by
// default); `list-delay` makes every listing take that long, and a call on any device
// made meanwhile fails with an I/O error, as with backends that lose a device in use
// while they look for devices. `pages-from` serves the 8-bit PNM files (P5 grey, P6
// colour) of that folder, in the order of their names and over again, instead of the
// drawn page, in the scan mode asked for; `pace-ms` lets each page start that many
// milliseconds after the previous one at the earliest, as a feeder's pace.
//
// Like a real scanner, a device is open to one handle at a time: opening it again before
// it is closed answers that it is busy.
//
// Besides the standard options every device offers options of its maker: a software crop
// switch (advanced), a blank-skip percentage, a dropout colour (string list), an emphasis
// range with a step, a sleep timer (word list), a pre-pick switch (on), and two that are no
// maker options to show: an advanced despeckle level and an inactive lamp switch.
#include <sane/sane.h>
#include <sane/saneopts.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Config {
    std::string name, vendor = "Fake", model = "Scanner", type = "flatbed scanner", status;
    std::vector<std::string> sources{"Flatbed"};
    int pages = 1, jamAfter = -1, readDelay = 0, closeDelay = 0, areaWidth = 100, areaHeight = 100,
        depth = 8, listDelay = 0, paceMs = 0;
    std::string pagesFrom;
    bool jamOnRead = false, paper = false, button = false, hangOpen = false;
};

std::string spaces(std::string text) {
    for (char& c : text)
        if (c == '_')
            c = ' ';
    return text;
}

std::vector<Config> readControl() {
    std::vector<Config> devices;
    const char* dir = std::getenv("SANE_CONFIG_DIR");
    std::ifstream file(std::string(dir ? dir : ".") + "/plfake.conf");
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream words(line);
        std::string word;
        if (!(words >> word) || word != "device")
            continue;
        Config c;
        words >> c.name;
        while (words >> word) {
            const size_t eq = word.find('=');
            const std::string key = word.substr(0, eq);
            const std::string value = eq == std::string::npos ? "" : spaces(word.substr(eq + 1));
            if (key == "vendor")
                c.vendor = value;
            else if (key == "model")
                c.model = value;
            else if (key == "type")
                c.type = value;
            else if (key == "pages")
                c.pages = std::atoi(value.c_str());
            else if (key == "jam-after")
                c.jamAfter = std::atoi(value.c_str());
            else if (key == "jam-on-read")
                c.jamOnRead = true;
            else if (key == "paper")
                c.paper = value == "1";
            else if (key == "button")
                c.button = value == "1";
            else if (key == "status")
                c.status = value;
            else if (key == "pages-from")
                c.pagesFrom = word.substr(eq + 1); // a path: underscores stay
            else if (key == "pace-ms")
                c.paceMs = std::atoi(value.c_str());
            else if (key == "hang-open")
                c.hangOpen = true;
            else if (key == "read-delay")
                c.readDelay = std::atoi(value.c_str());
            else if (key == "list-delay")
                c.listDelay = std::atoi(value.c_str());
            else if (key == "depth")
                c.depth = std::atoi(value.c_str()) == 16 ? 16 : 8;
            else if (key == "close-delay")
                c.closeDelay = std::atoi(value.c_str());
            else if (key == "area" && value.find('x') != std::string::npos) {
                c.areaWidth = std::atoi(value.substr(0, value.find('x')).c_str());
                c.areaHeight = std::atoi(value.substr(value.find('x') + 1).c_str());
            } else if (key == "sources") {
                c.sources.clear();
                std::istringstream list(value);
                std::string s;
                while (std::getline(list, s, '|'))
                    c.sources.push_back(s);
            }
        }
        devices.push_back(c);
    }
    return devices;
}

bool findConfig(const std::string& name, Config& out) {
    for (const Config& c : readControl())
        if (c.name == name) {
            out = c;
            return true;
        }
    return false;
}

enum Option {
    optCount,
    optMode,
    optDepth,
    optResolution,
    optSource,
    optTlX,
    optTlY,
    optBrX,
    optBrY,
    optPaper,
    optButton,
    optCrop,
    optSkip,
    optDropout,
    optEmphasis,
    optSleep,
    optPrepick,
    optDespeckle,
    optLamp,
    optStatus,
    optTotal
};

const SANE_String_Const kModes[] = {"Color", "Gray", nullptr};
const SANE_Word kDepths[] = {1, 8};
const SANE_Word kResolutions[] = {4, 75, 100, 150, 300};
const SANE_Range kWidth = {0, SANE_FIX(215.9), 0};
const SANE_Range kHeight = {0, SANE_FIX(355.6), 0};
const SANE_Range kSkip = {0, 100, 1};
const SANE_Range kEmphasis = {-10, 10, 2};
const SANE_String_Const kDropouts[] = {"None", "Red", "Green", "Blue", nullptr};
const SANE_Word kSleepTimes[] = {3, 0, 15, 60};
const SANE_Range kDespeckle = {0, 9, 1};

struct Device {
    Config config;
    std::vector<SANE_Option_Descriptor> options;
    std::vector<std::string> sourceStrings;
    std::vector<SANE_String_Const> sourceList;
    std::string mode = "Gray", source;
    SANE_Word resolution = 75, tlx = 0, tly = 0, brx = SANE_FIX(100), bry = SANE_FIX(100);
    SANE_Word crop = SANE_FALSE, skip = 30, emphasis = 0, sleep = 15, prepick = SANE_TRUE;
    SANE_Word despeckle = 0, lamp = SANE_FALSE;
    std::string dropout = "None";
    int pagesThisRun = 0, pagesServed = 0;
    bool scanning = false, jammed = false;
    std::chrono::steady_clock::time_point lastStart;
    std::vector<unsigned char> image;
    size_t offset = 0;
    SANE_Parameters params{};
};

SANE_Option_Descriptor option(const char* name, const char* title, SANE_Value_Type type,
                              SANE_Unit unit, SANE_Int size, SANE_Int cap) {
    SANE_Option_Descriptor d{};
    d.name = name;
    d.title = title;
    d.desc = title;
    d.type = type;
    d.unit = unit;
    d.size = size;
    d.cap = cap;
    return d;
}

void describe(Device& dev) {
    const SANE_Int settable = SANE_CAP_SOFT_SELECT | SANE_CAP_SOFT_DETECT;
    const SANE_Int sensor = SANE_CAP_SOFT_DETECT;
    const SANE_Int w = sizeof(SANE_Word);
    auto& o = dev.options;
    o.resize(optTotal);
    o[optCount] =
        option("", "Number of options", SANE_TYPE_INT, SANE_UNIT_NONE, w, SANE_CAP_SOFT_DETECT);
    o[optMode] =
        option(SANE_NAME_SCAN_MODE, "Mode", SANE_TYPE_STRING, SANE_UNIT_NONE, 16, settable);
    o[optMode].constraint_type = SANE_CONSTRAINT_STRING_LIST;
    o[optMode].constraint.string_list = kModes;
    o[optDepth] = option(SANE_NAME_BIT_DEPTH, "Depth", SANE_TYPE_INT, SANE_UNIT_BIT, w, settable);
    o[optDepth].constraint_type = SANE_CONSTRAINT_WORD_LIST;
    o[optDepth].constraint.word_list = kDepths;
    o[optResolution] =
        option(SANE_NAME_SCAN_RESOLUTION, "Resolution", SANE_TYPE_INT, SANE_UNIT_DPI, w, settable);
    o[optResolution].constraint_type = SANE_CONSTRAINT_WORD_LIST;
    o[optResolution].constraint.word_list = kResolutions;
    dev.sourceStrings = dev.config.sources;
    for (const std::string& s : dev.sourceStrings)
        dev.sourceList.push_back(s.c_str());
    dev.sourceList.push_back(nullptr);
    dev.source = dev.sourceStrings.front();
    o[optSource] =
        option(SANE_NAME_SCAN_SOURCE, "Source", SANE_TYPE_STRING, SANE_UNIT_NONE, 32, settable);
    o[optSource].constraint_type = SANE_CONSTRAINT_STRING_LIST;
    o[optSource].constraint.string_list = dev.sourceList.data();
    const char* geometry[] = {SANE_NAME_SCAN_TL_X, SANE_NAME_SCAN_TL_Y, SANE_NAME_SCAN_BR_X,
                              SANE_NAME_SCAN_BR_Y};
    for (int i = 0; i < 4; ++i) {
        o[optTlX + i] =
            option(geometry[i], geometry[i], SANE_TYPE_FIXED, SANE_UNIT_MM, w, settable);
        o[optTlX + i].constraint_type = SANE_CONSTRAINT_RANGE;
        o[optTlX + i].constraint.range = i % 2 == 0 ? &kWidth : &kHeight;
    }
    o[optPaper] =
        option(SANE_NAME_PAGE_LOADED, "Page loaded", SANE_TYPE_BOOL, SANE_UNIT_NONE, w, sensor);
    o[optButton] = option(SANE_NAME_SCAN, "Scan button", SANE_TYPE_BOOL, SANE_UNIT_NONE, w, sensor);
    o[optCrop] = option("swcrop", "Software crop", SANE_TYPE_BOOL, SANE_UNIT_NONE, w,
                        settable | SANE_CAP_ADVANCED);
    o[optSkip] = option("swskip", "Software blank skip percentage", SANE_TYPE_INT,
                        SANE_UNIT_PERCENT, w, settable);
    o[optSkip].constraint_type = SANE_CONSTRAINT_RANGE;
    o[optSkip].constraint.range = &kSkip;
    o[optDropout] =
        option("dropout", "Dropout colour", SANE_TYPE_STRING, SANE_UNIT_NONE, 16, settable);
    o[optDropout].constraint_type = SANE_CONSTRAINT_STRING_LIST;
    o[optDropout].constraint.string_list = kDropouts;
    o[optEmphasis] = option("emphasis", "Emphasis", SANE_TYPE_INT, SANE_UNIT_NONE, w, settable);
    o[optEmphasis].constraint_type = SANE_CONSTRAINT_RANGE;
    o[optEmphasis].constraint.range = &kEmphasis;
    o[optSleep] = option("sleeptimer", "Sleep timer", SANE_TYPE_INT, SANE_UNIT_NONE, w, settable);
    o[optSleep].constraint_type = SANE_CONSTRAINT_WORD_LIST;
    o[optSleep].constraint.word_list = kSleepTimes;
    o[optPrepick] = option("prepick", "Pre-pick", SANE_TYPE_BOOL, SANE_UNIT_NONE, w, settable);
    o[optDespeckle] = option("swdespeck", "Software despeckle", SANE_TYPE_INT, SANE_UNIT_NONE, w,
                             settable | SANE_CAP_ADVANCED);
    o[optDespeckle].constraint_type = SANE_CONSTRAINT_RANGE;
    o[optDespeckle].constraint.range = &kDespeckle;
    o[optLamp] = option("lamp-off", "Lamp off", SANE_TYPE_BOOL, SANE_UNIT_NONE, w,
                        settable | SANE_CAP_INACTIVE);
    o[optStatus] = option("status", "Device status", SANE_TYPE_STRING, SANE_UNIT_NONE, 64, sensor);
}

std::mutex mutex;
std::vector<SANE_Device> deviceList;
std::vector<const SANE_Device*> devicePointers;
std::vector<Config> listed;
std::set<std::string> openNames; // devices with a handle, under `mutex`
std::atomic<int> listings{0};    // listings under way

bool isFeeder(const Device& dev) {
    return dev.source.find("ADF") != std::string::npos;
}

bool isDuplex(const Device& dev) {
    return dev.source.find("Duplex") != std::string::npos;
}

// The PNM files of the folder, by name.
std::vector<std::string> pageFiles(const std::string& folder) {
    std::vector<std::string> files;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".pnm") == 0)
                files.push_back(folder + "/" + name);
        }
        closedir(dir);
    }
    std::sort(files.begin(), files.end());
    return files;
}

// An 8-bit P5 or P6 file in the scan mode asked for; false when it cannot be read.
bool loadPage(Device& dev, const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maxValue = 0;
    if (!(file >> magic >> width >> height >> maxValue) || (magic != "P5" && magic != "P6") ||
        width <= 0 || height <= 0 || maxValue != 255)
        return false;
    file.get();
    const int channels = magic == "P6" ? 3 : 1;
    std::vector<unsigned char> pixels(size_t(width) * size_t(height) * size_t(channels));
    if (!file.read(reinterpret_cast<char*>(pixels.data()), std::streamsize(pixels.size())))
        return false;
    const bool color = dev.mode == "Color";
    const int out = color ? 3 : 1;
    dev.params.format = color ? SANE_FRAME_RGB : SANE_FRAME_GRAY;
    dev.params.last_frame = SANE_TRUE;
    dev.params.depth = 8;
    dev.params.pixels_per_line = width;
    dev.params.lines = height;
    dev.params.bytes_per_line = width * out;
    dev.image.resize(size_t(width) * size_t(height) * size_t(out));
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i) {
        const unsigned char* in = &pixels[i * size_t(channels)];
        for (int c = 0; c < out; ++c)
            dev.image[i * size_t(out) + size_t(c)] =
                channels == out ? in[c]
                : out == 3      ? in[0]
                                : (unsigned char)((in[0] * 299 + in[1] * 587 + in[2] * 114) / 1000);
    }
    dev.offset = 0;
    return true;
}

void makePage(Device& dev) {
    if (!dev.config.pagesFrom.empty()) {
        const std::vector<std::string> files = pageFiles(dev.config.pagesFrom);
        if (!files.empty() && loadPage(dev, files[size_t(dev.pagesServed++) % files.size()]))
            return;
    }
    const bool color = dev.mode == "Color";
    const double mmPerPixel = 25.4 / dev.resolution;
    const int width = int(SANE_UNFIX(dev.brx - dev.tlx) / mmPerPixel);
    const int height = int(SANE_UNFIX(dev.bry - dev.tly) / mmPerPixel);
    dev.params.format = color ? SANE_FRAME_RGB : SANE_FRAME_GRAY;
    dev.params.last_frame = SANE_TRUE;
    const int sampleBytes = dev.config.depth / 8;
    const int pixelBytes = (color ? 3 : 1) * sampleBytes;
    dev.params.depth = dev.config.depth;
    dev.params.pixels_per_line = width;
    dev.params.lines = height;
    dev.params.bytes_per_line = width * pixelBytes;
    dev.image.assign(size_t(dev.params.bytes_per_line) * size_t(height), 255);
    // A dark bar across the middle third, so the page is not blank.
    for (int y = height / 3; y < height / 3 + height / 10; ++y)
        for (int x = width / 6; x < width * 5 / 6; ++x)
            for (int b = 0; b < pixelBytes; ++b)
                dev.image[size_t(y) * size_t(dev.params.bytes_per_line) + size_t(x * pixelBytes) +
                          size_t(b)] = 20;
    dev.offset = 0;
}

} // namespace

EXPORT SANE_Status sane_plfake_init(SANE_Int* version, SANE_Auth_Callback) {
    if (version)
        *version = SANE_VERSION_CODE(1, 0, 0);
    return SANE_STATUS_GOOD;
}

EXPORT void sane_plfake_exit() {}

EXPORT SANE_Status sane_plfake_get_devices(const SANE_Device*** list, SANE_Bool) {
    int delay = 0;
    for (const Config& c : readControl())
        delay = std::max(delay, c.listDelay);
    if (delay > 0) {
        ++listings;
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        --listings;
    }
    std::lock_guard lock(mutex);
    listed = readControl();
    deviceList.clear();
    for (const Config& c : listed)
        deviceList.push_back({c.name.c_str(), c.vendor.c_str(), c.model.c_str(), c.type.c_str()});
    devicePointers.clear();
    for (const SANE_Device& d : deviceList)
        devicePointers.push_back(&d);
    devicePointers.push_back(nullptr);
    *list = devicePointers.data();
    return SANE_STATUS_GOOD;
}

EXPORT SANE_Status sane_plfake_open(SANE_String_Const name, SANE_Handle* handle) {
    Config config;
    if (!findConfig(name, config))
        return SANE_STATUS_INVAL;
    while (config.hangOpen)
        std::this_thread::sleep_for(std::chrono::hours(1));
    if (listings > 0)
        return SANE_STATUS_IO_ERROR;
    {
        std::lock_guard lock(mutex);
        if (!openNames.insert(config.name).second)
            return SANE_STATUS_DEVICE_BUSY;
    }
    auto* dev = new Device;
    dev->config = config;
    dev->brx = SANE_FIX(config.areaWidth);
    dev->bry = SANE_FIX(config.areaHeight);
    describe(*dev);
    *handle = dev;
    return SANE_STATUS_GOOD;
}

EXPORT void sane_plfake_close(SANE_Handle handle) {
    auto* dev = static_cast<Device*>(handle);
    std::this_thread::sleep_for(std::chrono::milliseconds(dev->config.closeDelay));
    {
        std::lock_guard lock(mutex);
        openNames.erase(dev->config.name);
    }
    delete dev;
}

EXPORT const SANE_Option_Descriptor* sane_plfake_get_option_descriptor(SANE_Handle handle,
                                                                       SANE_Int n) {
    auto* dev = static_cast<Device*>(handle);
    return n >= 0 && n < optTotal ? &dev->options[size_t(n)] : nullptr;
}

EXPORT SANE_Status sane_plfake_control_option(SANE_Handle handle, SANE_Int n, SANE_Action action,
                                              void* value, SANE_Int* info) {
    auto* dev = static_cast<Device*>(handle);
    if (info)
        *info = 0;
    if (n < 0 || n >= optTotal)
        return SANE_STATUS_INVAL;
    if (listings > 0)
        return SANE_STATUS_IO_ERROR;
    Config now;
    const bool present = findConfig(dev->config.name, now);
    std::string status = present ? now.status : std::string();
    std::string* text = n == optMode      ? &dev->mode
                        : n == optSource  ? &dev->source
                        : n == optDropout ? &dev->dropout
                        : n == optStatus  ? &status
                                          : nullptr;
    SANE_Word* word = n == optResolution  ? &dev->resolution
                      : n == optTlX       ? &dev->tlx
                      : n == optTlY       ? &dev->tly
                      : n == optBrX       ? &dev->brx
                      : n == optBrY       ? &dev->bry
                      : n == optCrop      ? &dev->crop
                      : n == optSkip      ? &dev->skip
                      : n == optEmphasis  ? &dev->emphasis
                      : n == optSleep     ? &dev->sleep
                      : n == optPrepick   ? &dev->prepick
                      : n == optDespeckle ? &dev->despeckle
                      : n == optLamp      ? &dev->lamp
                                          : nullptr;
    SANE_Word fixed = 0;
    if (action == SANE_ACTION_GET_VALUE) {
        if (n == optCount)
            fixed = optTotal;
        else if (n == optDepth)
            fixed = dev->config.depth;
        else if (n == optPaper)
            fixed = present && now.paper;
        else if (n == optButton)
            fixed = present && now.button;
        if (text)
            std::snprintf(static_cast<char*>(value), size_t(dev->options[size_t(n)].size), "%s",
                          text->c_str());
        else
            *static_cast<SANE_Word*>(value) = word ? *word : fixed;
        return SANE_STATUS_GOOD;
    }
    if (action != SANE_ACTION_SET_VALUE || !SANE_OPTION_IS_SETTABLE(dev->options[size_t(n)].cap) ||
        !SANE_OPTION_IS_ACTIVE(dev->options[size_t(n)].cap))
        return SANE_STATUS_INVAL;
    if (text) {
        const SANE_String_Const* list = dev->options[size_t(n)].constraint.string_list;
        for (; *list; ++list)
            if (std::strcmp(*list, static_cast<const char*>(value)) == 0) {
                *text = *list;
                if (info)
                    *info = SANE_INFO_RELOAD_OPTIONS | SANE_INFO_RELOAD_PARAMS;
                return SANE_STATUS_GOOD;
            }
        return SANE_STATUS_INVAL;
    }
    if (word)
        *word = *static_cast<SANE_Word*>(value);
    return SANE_STATUS_GOOD;
}

EXPORT SANE_Status sane_plfake_get_parameters(SANE_Handle handle, SANE_Parameters* params) {
    *params = static_cast<Device*>(handle)->params;
    return SANE_STATUS_GOOD;
}

EXPORT SANE_Status sane_plfake_start(SANE_Handle handle) {
    auto* dev = static_cast<Device*>(handle);
    Config now;
    if (listings > 0 || !findConfig(dev->config.name, now))
        return SANE_STATUS_IO_ERROR;
    const int available = isFeeder(*dev) ? now.pages * (isDuplex(*dev) ? 2 : 1) : 1;
    const bool jam = now.jamAfter >= 0 && dev->pagesThisRun >= now.jamAfter;
    if (jam && !now.jamOnRead)
        return SANE_STATUS_JAMMED;
    if (!jam && dev->pagesThisRun >= available)
        return SANE_STATUS_NO_DOCS;
    if (now.paceMs > 0) {
        std::this_thread::sleep_until(dev->lastStart + std::chrono::milliseconds(now.paceMs));
        dev->lastStart = std::chrono::steady_clock::now();
    }
    dev->config.pagesFrom = now.pagesFrom;
    ++dev->pagesThisRun;
    dev->scanning = true;
    dev->jammed = jam;
    makePage(*dev);
    return SANE_STATUS_GOOD;
}

EXPORT SANE_Status sane_plfake_read(SANE_Handle handle, SANE_Byte* data, SANE_Int max,
                                    SANE_Int* length) {
    auto* dev = static_cast<Device*>(handle);
    *length = 0;
    if (!dev->scanning)
        return SANE_STATUS_CANCELLED;
    if (dev->jammed)
        return SANE_STATUS_JAMMED;
    Config now;
    if (listings > 0 || !findConfig(dev->config.name, now))
        return SANE_STATUS_IO_ERROR;
    std::this_thread::sleep_for(std::chrono::milliseconds(now.readDelay));
    if (dev->offset >= dev->image.size())
        return SANE_STATUS_EOF;
    const size_t n = std::min(dev->image.size() - dev->offset, size_t(max));
    std::memcpy(data, dev->image.data() + dev->offset, n);
    dev->offset += n;
    *length = SANE_Int(n);
    return SANE_STATUS_GOOD;
}

EXPORT void sane_plfake_cancel(SANE_Handle handle) {
    auto* dev = static_cast<Device*>(handle);
    dev->scanning = false;
    dev->jammed = false;
    dev->pagesThisRun = 0;
}

EXPORT SANE_Status sane_plfake_set_io_mode(SANE_Handle, SANE_Bool nonBlocking) {
    return nonBlocking ? SANE_STATUS_UNSUPPORTED : SANE_STATUS_GOOD;
}

EXPORT SANE_Status sane_plfake_get_select_fd(SANE_Handle, SANE_Int*) {
    return SANE_STATUS_UNSUPPORTED;
}
