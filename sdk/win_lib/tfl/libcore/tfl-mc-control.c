/* The host's control of movie-clip timelines: play, stop, go to a frame or a label, step, and the
   deep variants over a clip and its descendants; and the frame and label facts of a clip. */
#include "sdk/win_lib/tfl/libcore/tfl-internal.h"
#include "sdk/win_lib/tfl/libcore/tfl-play.h"

#include <stdarg.h>
#include <string.h>

#define MODULE "tfl-access"

static int removed(const tfl_play_work* w)
{
    return (w->flags & TFL_PW_REMOVED) != 0;
}

void tfl_mc_deep_play(tfl_play_work* clip, int play)
{
    if (play)
        tfl_play_work_play(clip);
    else
        tfl_play_work_stop(clip);
    for (tfl_play_work* c = clip->first_child; c != NULL; c = c->next_sibling)
        if (!removed(c))
            tfl_mc_deep_play(c, play);
}

/* The frame as the go-to operations take it: at or beyond the count (unsigned) is the last. */
static int32_t checked_frame(tfl_play_work* clip, uint32_t frame, const char* name)
{
    int32_t n = tfl_play_work_frame_count(clip);
    if (n < 2)
        n = 1;
    if (frame >= (uint32_t)n)
    {
        tfl_report_error(MODULE, "%s frame no error[%d/%d]", name, (int)frame, (int)n);
        return n - 1;
    }
    return (int32_t)frame;
}

void tfl_mc_deep_goto(tfl_play_work* clip, int32_t frame)
{
    tfl_play_work_goto(clip, frame);
    for (tfl_play_work* c = clip->first_child; c != NULL; c = c->next_sibling)
    {
        if (removed(c) || (c->flags2 & TFL_PW2_ONE_FRAME) != 0)
            continue;
        int32_t count = tfl_play_work_frame_count(c);
        if (count <= 1)
        {
            c->flags2 |= TFL_PW2_ONE_FRAME;
            continue;
        }
        int32_t f = (frame - (int32_t)c->placed_frame) % count;
        if (f < 0)
            f += count;
        if (c->current_frame != f)
            tfl_mc_deep_goto(c, f);
    }
}

/* One frame forward or back, then stopped; at the ends only stopped. */
static void step_frame(tfl_play_work* clip, int forward, int deep, const char* name)
{
    int32_t count = tfl_play_work_frame_count(clip);
    int32_t frame = clip->current_frame;
    if (forward && frame + 1 >= count)
        tfl_report_warning(MODULE, "%s is last frame", name);
    else if (!forward && frame == 0)
        tfl_report_warning(MODULE, "%s is first frame", name);
    else if (deep)
        tfl_mc_deep_goto(clip, frame + (forward ? 1 : -1));
    else
        tfl_play_work_goto(clip, frame + (forward ? 1 : -1));
    if (deep)
        tfl_mc_deep_play(clip, 0);
    else
        tfl_play_work_stop(clip);
}

static int numeric(const char* label)
{
    for (const char* p = label; *p != 0; ++p)
        if (*p < '0' || *p > '9')
            return 0;
    return 1;
}

/* The clip whose labels a label operation uses: its first child when that is the wrapper. */
tfl_play_work* tfl_mc_label_target(tfl_play_work* clip)
{
    tfl_play_work* first = clip->first_child;
    if (first != NULL && (first->flags & TFL_PW_NAMED) != 0 && tfl_access_is_wrapper(first))
        return first;
    return clip;
}

int32_t tfl_mc_find_label(tfl_play_work* clip, const char* label, int32_t* frame, const char* caller)
{
    const tfl_tag_table* table = tfl_play_work_get_tags(clip);
    tfl_data* ctx = tfl_stream_get_data((uint32_t)clip->stream, caller);
    if (table == NULL || ctx == NULL)
        return TFL_ERR_NOT_FOUND;
    _Alignas(4) char stack[32];
    int owned = 0;
    const char* padded = tfl_str32_prepare(label, stack, sizeof stack, &owned);
    int32_t r = padded != NULL ? tfl_find_label_frame(frame, ctx, table, padded, 0, 65536) : TFL_ERR_NOT_FOUND;
    if (owned)
        tfl_free((void*)padded);
    return r;
}

static void label_op(tfl_play_work* clip, const char* label, int deep, int play, const char* name)
{
    if (label == NULL)
    {
        tfl_report_error(MODULE, "%s label is NULL", name);
        return;
    }
    if (numeric(label))
    {
        tfl_report_error(MODULE, "%s label is Numeric[%s].", name, label);
        return;
    }
    tfl_play_work* target = tfl_mc_label_target(clip);
    int32_t frame = 0;
    if (tfl_mc_find_label(target, label, &frame, name) != 0)
    {
        tfl_report_error(MODULE, "%s no label[%s]", name, label);
        return;
    }
    if (deep)
    {
        tfl_mc_deep_goto(target, frame);
        tfl_mc_deep_play(target, play);
        return;
    }
    tfl_play_work_goto(target, frame);
    if (play)
        tfl_play_work_play(target);
    else
        tfl_play_work_stop(target);
    for (tfl_play_work* c = target->first_child; c != NULL; c = c->next_sibling)
    {
        if (c->first_child == NULL || !tfl_access_is_wrapper(c->first_child))
            continue;
        if (play)
            tfl_play_work_play(c);
        else
            tfl_play_work_stop(c);
    }
}

int32_t tfl_mc_op(tfl_mc_id id, int32_t op, ...)
{
    tfl_play_work* clip = tfl_mc_from_id(id, NULL);
    if (clip == NULL)
        return TFL_ERR_NOT_FOUND;
    va_list args;
    va_start(args, op);
    tfl_access_frame f;
    tfl_access_enter(&f, clip->layer_id);
    int32_t result = 0;
    switch (op)
    {
    case TFL_MC_OP_PLAY:
        tfl_play_work_play(clip);
        break;
    case TFL_MC_OP_STOP:
        tfl_play_work_stop(clip);
        break;
    case TFL_MC_OP_GOTO_PLAY:
    case TFL_MC_OP_GOTO_STOP:
    {
        const char* name = op == TFL_MC_OP_GOTO_PLAY ? "tfl_mc_goto_play" : "tfl_mc_goto_stop";
        tfl_play_work_goto(clip, checked_frame(clip, va_arg(args, uint32_t), name));
        if (op == TFL_MC_OP_GOTO_PLAY)
            tfl_play_work_play(clip);
        else
            tfl_play_work_stop(clip);
        break;
    }
    case TFL_MC_OP_DEEP_GOTO_PLAY:
    case TFL_MC_OP_DEEP_GOTO_STOP:
    {
        const char* name = op == TFL_MC_OP_DEEP_GOTO_PLAY ? "tfl_mc_deep_goto_play" : "tfl_mc_deep_goto_stop";
        tfl_mc_deep_goto(clip, checked_frame(clip, va_arg(args, uint32_t), name));
        tfl_mc_deep_play(clip, op == TFL_MC_OP_DEEP_GOTO_PLAY);
        break;
    }
    case TFL_MC_OP_GOTO_PLAY_LABEL:
        label_op(clip, va_arg(args, const char*), 0, 1, "tfl_mc_goto_play_label");
        break;
    case TFL_MC_OP_GOTO_STOP_LABEL:
        label_op(clip, va_arg(args, const char*), 0, 0, "tfl_mc_goto_stop_label");
        break;
    case TFL_MC_OP_DEEP_GOTO_PLAY_LABEL:
        label_op(clip, va_arg(args, const char*), 1, 1, "tfl_mc_deep_goto_play_label");
        break;
    case TFL_MC_OP_DEEP_GOTO_STOP_LABEL:
        label_op(clip, va_arg(args, const char*), 1, 0, "tfl_mc_deep_goto_stop_label");
        break;
    case TFL_MC_OP_NEXT_FRAME:
        step_frame(clip, 1, 0, "tfl_mc_next_frame");
        break;
    case TFL_MC_OP_PREV_FRAME:
        step_frame(clip, 0, 0, "tfl_mc_prev_frame");
        break;
    case TFL_MC_OP_NEXT_FRAME_DEEP:
        step_frame(clip, 1, 1, "tfl_mc_next_frame_deep");
        break;
    case TFL_MC_OP_PREV_FRAME_DEEP:
        step_frame(clip, 0, 1, "tfl_mc_prev_frame_deep");
        break;
    case TFL_MC_OP_DEEP_PLAY:
        tfl_mc_deep_play(clip, 1);
        break;
    case TFL_MC_OP_DEEP_STOP:
        tfl_mc_deep_play(clip, 0);
        break;
    default:
        tfl_report_warning(MODULE, "%s %s[%#x] is not supported now.", "tfl_mc_op", "op", (unsigned)op);
        result = TFL_ERR_UNSUPPORTED;
        break;
    }
    va_end(args);
    tfl_movie_work* layer = tfl_sys.current_layer;
    if (result == 0 && layer != NULL && tfl_layer_call_queue_pending(layer))
        tfl_layer_run_call_queue(layer);
    if (layer != NULL && layer->root != NULL)
        tfl_layer_track_frame(layer, layer->root->current_frame);
    tfl_layer_refresh_hit_areas();
    tfl_sys_bump_frame_counter();
    tfl_access_leave(&f);
    return result;
}
