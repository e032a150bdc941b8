/* The one subtree walker of the module: a node, its attributes, its children (each completely),
   then the node's leave call; no recursion, and every link it needs next is read before a callback
   runs, so the attribute and leave callbacks may free the node they are given. */
#include "sdk/win_lib/ozv2/property/property-internal.h"

#include "sdk/win_lib/ozv2/ozv-string.h"

enum
{
    PHASE_ENTER = 0,
    PHASE_ATTRIBUTES = 1,
    PHASE_LEAVE = 2
};

static void call(prop_visit_fn fn, property_error* error, uint32_t mask, property_node* node, int32_t depth,
                 void* context)
{
    if (fn != NULL)
        fn(error, mask, node, depth, context);
}

int32_t node_traverse(property_error* error, uint32_t mask, property_node* top, prop_visit_fn enter,
                      prop_visit_fn attribute, prop_visit_fn leave, void* context)
{
    int32_t count = 0;
    int32_t depth = 0;
    int phase = PHASE_ENTER;
    property_node* node = top;
    for (;;)
    {
        if (phase == PHASE_ENTER)
        {
            property_node* attr = prop_linked(node, LINK_ATTR);
            property_node* child = prop_linked(node, LINK_CHILD);
            call(enter, error, mask, node, depth, context);
            if (property_error_code(error) < 0)
                return property_error_code(error);
            if (attr != NULL)
            {
                node = attr;
                ++depth;
                phase = PHASE_ATTRIBUTES;
            }
            else if (child != NULL)
            {
                node = child;
                ++depth;
            }
            else
                phase = PHASE_LEAVE;
        }
        else if (phase == PHASE_ATTRIBUTES)
        {
            property_node* next = prop_linked(node, LINK_NEXT);
            property_node* owner = prop_parent(node);
            property_node* child = prop_linked(owner, LINK_CHILD);
            call(attribute, error, mask, node, depth, context);
            if (property_error_code(error) < 0)
                return property_error_code(error);
            ++count;
            if (next != NULL)
                node = next;
            else if (child != NULL)
            {
                node = child;
                phase = PHASE_ENTER;
            }
            else
            {
                node = owner;
                --depth;
                phase = PHASE_LEAVE;
            }
        }
        else if (phase == PHASE_LEAVE)
        {
            property_node* next = prop_linked(node, LINK_NEXT);
            property_node* parent = prop_parent(node);
            int is_top = node == top;
            call(leave, error, mask, node, depth, context);
            if (property_error_code(error) < 0)
                return property_error_code(error);
            ++count;
            if (is_top)
                return count;
            if (next != NULL)
            {
                node = next;
                phase = PHASE_ENTER;
            }
            else
            {
                node = parent;
                --depth;
            }
        }
        else
            ozv_assert_fail("property-node-traverse", __LINE__, "node_traverse");
    }
}
