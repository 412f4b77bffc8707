// Writes down what the game draws, frame by frame, for plain_frames to draw the straightforward
// way: the game plays headless with the bot (the same seed gives the same frames), and after
// every tick the frame builder's draw list is written as lines of text.
//
//   frame_script OUT.txt [--seed N] [--seconds S] [--window WxH] [--from SECONDS]
//
// One line per command, a line "frame" after each frame's commands:
//   clear R G B A
//   sprite FILE X Y W H ROTATION PIVOTX PIVOTY FLIPX FLIPY R G B A
//   rect X Y W H R G B A
//   text FONTFILE|- PIXELSIZE BOLD ALIGN X Y W H R G B A SCALE TEXT   (\n in TEXT as \\n)
// FILE and FONTFILE are full paths.
#include "app/Run.h"
#include "app/RunHooks.h"
#include "engine/backend/Backend.h"
#include "engine/core/Time.h"
#include "engine/data/Assets.h"
#include "engine/render/FrameBuilder.h"
#include "engine/scene/Scene.h"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <variant>

namespace {

std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

void Write(std::FILE* out, const engine::DrawList& list) {
    fmt::print(out, "clear {} {} {} {}\n", list.clear.r, list.clear.g, list.clear.b, list.clear.a);
    for (const engine::DrawCommand& command : list.commands) {
        if (const auto* s = std::get_if<engine::DrawSprite>(&command)) {
            if (!s->sprite) continue;
            fmt::print(out, "sprite {} {} {} {} {} {} {} {} {:d} {:d} {} {} {} {}\n",
                       engine::Assets::FullPath(s->sprite->path), s->x, s->y, s->w, s->h, s->rotation, s->pivotX,
                       s->pivotY, s->flipX, s->flipY, s->color.r, s->color.g, s->color.b, s->color.a);
        } else if (const auto* r = std::get_if<engine::DrawRect>(&command)) {
            fmt::print(out, "rect {} {} {} {} {} {} {} {}\n", r->x, r->y, r->w, r->h, r->color.r, r->color.g,
                       r->color.b, r->color.a);
        } else if (const auto* t = std::get_if<engine::DrawText>(&command)) {
            const std::string font = t->font && !t->font->path.empty() ? engine::Assets::FullPath(t->font->path) : "-";
            fmt::print(out, "text {} {} {:d} {} {} {} {} {} {} {} {} {} {} {}\n", font, t->pixelSize, t->bold, t->align,
                       t->x, t->y, t->w, t->h, t->color.r, t->color.g, t->color.b, t->color.a, t->scale,
                       Escaped(t->text));
        }
    }
    fmt::print(out, "frame\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: frame_script OUT.txt [--seed N] [--seconds S] [--window WxH] [--from SECONDS]\n");
        return 2;
    }
    murk::Options options;
    options.headless = true;
    options.autoplay = true;
    options.seed = 5;
    options.quitAfterSeconds = 20;
    options.windowWidth = 540;
    options.windowHeight = 960;
    options.analytics = false;
    double from = 0;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string flag = argv[i], value = argv[i + 1];
        if (flag == "--seed")
            options.seed = std::stoull(value);
        else if (flag == "--seconds")
            options.quitAfterSeconds = std::stod(value);
        else if (flag == "--from")
            from = std::stod(value);
        else if (flag == "--window")
            std::sscanf(value.c_str(), "%dx%d", &options.windowWidth, &options.windowHeight);
    }
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / fmt::format("murk-frames-{}", ::getpid());
    options.dataDir = data.string();
    std::unique_ptr<std::FILE, decltype(&std::fclose)> out(std::fopen(argv[1], "w"), &std::fclose);
    if (!out) {
        std::fprintf(stderr, "frame_script: cannot write %s\n", argv[1]);
        return 1;
    }
    murk::RunHooks hooks = murk::RunHooks::Default();
    const auto makeBot = hooks.makeAutoplay;
    auto list = std::make_shared<engine::DrawList>();
    hooks.makeAutoplay = [&](engine::Scene& scene) -> engine::Application::InputHook {
        engine::Application::InputHook bot = makeBot(scene);
        return [&scene, bot, list, &options, &out, from](engine::InputFrame& frame) {
            // Step 1 of a tick: the scene is as the last tick left it, as its frame was drawn.
            if (engine::Time::GameTime() >= from) {
                engine::BuildDrawList(scene, options.windowWidth, options.windowHeight, *list);
                Write(out.get(), *list);
            }
            bot(frame);
        };
    };
    const int code = murk::Run(options, hooks);
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
    return code;
}
