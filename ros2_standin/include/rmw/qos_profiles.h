/* Copyright 2026 lift_control authors */
#ifndef ROS2_STANDIN__RMW__QOS_PROFILES_H_
#define ROS2_STANDIN__RMW__QOS_PROFILES_H_

#include "rmw/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Keep-last history with depth 10, reliable, volatile; the deadline, lifespan and lease durations
   are all zero (unspecified), and the final false leaves ROS namespace conventions in effect. The
   values are listed in the field order of rmw_qos_profile_t. */
static const rmw_qos_profile_t rmw_qos_profile_services_default = {
    RMW_QOS_POLICY_HISTORY_KEEP_LAST,
    10,
    RMW_QOS_POLICY_RELIABILITY_RELIABLE,
    RMW_QOS_POLICY_DURABILITY_VOLATILE,
    RMW_QOS_DEADLINE_DEFAULT,
    RMW_QOS_LIFESPAN_DEFAULT,
    RMW_QOS_POLICY_LIVELINESS_SYSTEM_DEFAULT,
    RMW_QOS_LIVELINESS_LEASE_DURATION_DEFAULT,
    false};

#ifdef __cplusplus
}
#endif

#endif /* ROS2_STANDIN__RMW__QOS_PROFILES_H_ */
